#include "desktopscale.h"

#include <QList>
#include <cmath>

namespace {

// Scales outside this make no usable window (and are no desktop's setting).
constexpr double MinScale = 0.5;
constexpr double MaxScale = 8;

bool Usable(double scale) {
    return std::isfinite(scale) && scale >= MinScale && scale <= MaxScale;
}

QByteArray Number(double value) {
    return QByteArray::number(value, 'g', 6);
}

// The text DPI that XSETTINGS gives, in dots per inch: -1 and 0 say "the
// default" (GTK's meaning), which is 96.
std::optional<double> XSettingsDpi(std::optional<qint32> value, const char* name,
                                   QStringList& problems) {
    if (!value || *value <= 0)
        return std::nullopt;
    const double dpi = *value / 1024.0;
    if (!Usable(dpi / 96)) {
        problems << QStringLiteral("the desktop's XSETTINGS value %1 = %2 (%3 dpi) is no usable "
                                   "scale; ignored")
                        .arg(QLatin1String(name))
                        .arg(*value)
                        .arg(dpi);
        return std::nullopt;
    }
    return dpi;
}

// Checks a list "NAME=FACTOR;..." as Plasma writes it (empty entries allowed).
bool ValidScreenFactors(const QByteArray& list) {
    bool any = false;
    for (const QByteArray& entry : list.split(';')) {
        if (entry.trimmed().isEmpty())
            continue;
        const qsizetype equals = entry.lastIndexOf('=');
        bool ok = false;
        const double factor = entry.mid(equals + 1).toDouble(&ok);
        if (equals <= 0 || !ok || !Usable(factor))
            return false;
        any = true;
    }
    return any;
}

} // namespace

double QtOwnScale(const DesktopScaleInputs& in) {
    // Qt takes the manager's Xft/DPI over the resource, in whole dots per
    // inch (rounded toward zero); a DPI of 0 or less is no DPI: 96.
    if (in.xsettings && in.xftDpi) {
        const int dpi = *in.xftDpi / 1024;
        return dpi > 0 ? dpi / 96.0 : 1.0;
    }
    return in.resourceDpi ? *in.resourceDpi / 96.0 : 1.0;
}

DesktopScaleChoice ChooseDesktopScale(const DesktopScaleInputs& in) {
    DesktopScaleChoice choice;
    const double qtOwn = QtOwnScale(in);

    // 1. The user's variables: Qt carries them out as it always does.
    const bool scalingOff = in.qtEnableHighDpiScaling.trimmed() == "0";
    if (!in.qtScaleFactor.isNull() || !in.qtScreenScaleFactors.isNull() || scalingOff) {
        choice.source = QStringLiteral("the user's Qt variables");
        bool ok = false;
        const double factor = in.qtScaleFactor.toDouble(&ok);
        choice.scale = (scalingOff ? 1.0 : qtOwn) * (ok ? factor : 1.0);
        return choice;
    }

    // The scale the desktop says, by the order in desktopscale.h; Qt is then
    // told what it would not do by itself.
    const auto decide = [&](double scale, QString source) {
        choice.scale = scale;
        choice.source = std::move(source);
        // Qt multiplies its own scale by QT_SCALE_FACTOR.
        if (std::abs(scale - qtOwn) > 1e-9)
            choice.qtScaleFactor = Number(scale / qtOwn);
        return choice;
    };

    // 2. XSETTINGS.
    if (in.xsettings) {
        std::optional<double> windowScale;
        if (in.windowScalingFactor) {
            if (Usable(*in.windowScalingFactor))
                windowScale = *in.windowScalingFactor;
            else
                choice.problems << QStringLiteral("the desktop's XSETTINGS value "
                                                  "Gdk/WindowScalingFactor = %1 is no usable "
                                                  "scale; ignored")
                                       .arg(*in.windowScalingFactor);
        }
        std::optional<double> textDpi =
            XSettingsDpi(in.unscaledDpi, "Gdk/UnscaledDPI", choice.problems);
        // GTK takes Gdk/UnscaledDPI, where given, as the text DPI at that window scale.
        if (!textDpi || !windowScale)
            textDpi = XSettingsDpi(in.xftDpi, "Xft/DPI", choice.problems);
        if (windowScale || textDpi) {
            const double scale = windowScale.value_or(1) * textDpi.value_or(96) / 96;
            if (Usable(scale))
                return decide(scale, QStringLiteral("the desktop's XSETTINGS"));
            choice.problems << QStringLiteral("the desktop's XSETTINGS make a scale of %1, which "
                                              "is no usable scale; ignored")
                                   .arg(scale);
        }
    }

    // 3. Plasma's display scale, saved for its next login.
    if (in.plasmaX11 && !in.kdeScreenScaleFactors.isEmpty()) {
        if (ValidScreenFactors(in.kdeScreenScaleFactors)) {
            // Qt gives each screen named there its factor instead of its own
            // scale; the first one is logged.
            choice.qtScreenScaleFactors = in.kdeScreenScaleFactors;
            choice.source = QStringLiteral("Plasma's display scale (kdeglobals)");
            const QByteArray first = in.kdeScreenScaleFactors.split(';').constFirst();
            choice.scale = first.mid(first.lastIndexOf('=') + 1).toDouble();
            return choice;
        }
        choice.problems << QStringLiteral("kdeglobals: [KScreen] ScreenScaleFactors=%1 is no "
                                          "list of screens and scales; ignored")
                               .arg(QString::fromUtf8(in.kdeScreenScaleFactors));
    }

    // 4. Xft.dpi (which Qt follows by itself unless a manager's Xft/DPI stands in its way).
    if (in.resourceDpi) {
        if (Usable(*in.resourceDpi / 96.0))
            return decide(*in.resourceDpi / 96.0,
                          QStringLiteral("Xft.dpi %1").arg(*in.resourceDpi));
        choice.problems << QStringLiteral("the X resource Xft.dpi: %1 is no usable scale; ignored")
                               .arg(*in.resourceDpi);
    }

    // 5. Plasma's forced font DPI, where no Xft.dpi stands for it.
    if (in.plasmaX11 && in.kdeForceFontDpi && *in.kdeForceFontDpi != 0) {
        const double scale = *in.kdeForceFontDpi / 96.0;
        if (Usable(scale))
            return decide(scale, QStringLiteral("Plasma's font DPI (kcmfonts)"));
        choice.problems << QStringLiteral("kcmfonts: [General] forceFontDPI=%1 is no usable "
                                          "scale; ignored")
                               .arg(*in.kdeForceFontDpi);
    }

    // 6. Nothing else: what Qt makes of the manager's DPI, or 100 %.
    choice.scale = qtOwn;
    if (in.xsettings && in.xftDpi)
        choice.source = QStringLiteral("the desktop's XSETTINGS Xft/DPI, as Qt reads it");
    else if (in.resourceDpi)
        choice.source = QStringLiteral("Xft.dpi %1, as Qt reads it").arg(*in.resourceDpi);
    else
        choice.source = QStringLiteral("no scale set");
    return choice;
}

std::optional<int> XftDpiResource(const QByteArray& resources) {
    std::optional<int> dpi;
    for (const QByteArray& line : resources.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon) != "Xft.dpi")
            continue;
        bool ok = false;
        const int value = line.mid(colon + 1).trimmed().toInt(&ok);
        if (ok && value > 0)
            dpi = value;
    }
    return dpi;
}

QByteArray KdeConfigEntry(const QByteArray& text, const QByteArray& group, const QByteArray& key) {
    QByteArray value;
    bool inGroup = false;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            inGroup = line == '[' + group + ']';
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inGroup || equals < 0)
            continue;
        QByteArray name = line.left(equals).trimmed();
        // Flags such as [$e] or [$i] after the key do not change its name.
        if (const qsizetype flag = name.indexOf("[$"); flag >= 0)
            name = name.left(flag);
        if (name == key)
            value = line.mid(equals + 1).trimmed();
    }
    return value;
}
