// The notes of the data file made and shown a slice at a time: a file of
// 100,000 notes takes many seconds to show, and the interface answers
// meanwhile (the tray menu, Exit, a signal).

#include "husen.h"

#include "formhusen.h"
#include "notesfile.h"
#include "windowstack.h"

#include <QElapsedTimer>
#include <algorithm>

const std::vector<TNoteRecord>& THusenList::toMake_() const {
    static const std::vector<TNoteRecord> none;
    return LoadedFile ? LoadedFile->Base.Notes : none;
}

void THusenList::StartMaking() {
    // The records as a window gives them (without revisions), where the file
    // taken keeps them: not copied.
    toMakeCount_ = toMake_().size();
    made_ = 0;
    loadedEnd_ = 0;
    bottomFirst_ = false;
}

bool THusenList::MakeLoadedNotes(qint64 budgetMs, int maxMade) {
    QElapsedTimer spent;
    spent.start();
    {
        // The notes of a slice appear together when it ends, each painted
        // once, with no window restacked that need not be.
        WindowStack::Batch batch;
        const size_t sliceStart = loadedEnd_;
        int shown = 0;
        while (made_ < toMakeCount_ && shown < maxMade &&
               (budgetMs < 0 || shown == 0 || spent.elapsed() < budgetMs)) {
            const size_t index = bottomFirst_ ? toMakeCount_ - 1 - made_ : made_;
            const TNoteRecord& record = toMake_()[index];
            THusen* note = Add();
            // In the file's place: before the notes made here meanwhile.
            std::rotate(Notes.begin() + std::ptrdiff_t(loadedEnd_), Notes.end() - 1, Notes.end());
            if (Current >= int(loadedEnd_))
                ++Current;
            ++loadedEnd_;
            note->ApplyRecord(record);
            ++made_;
            ++shown;
            if (HideLoadedNotes)
                continue;
            try {
                note->ShowNote();
                // Below the notes before it in the file, which are shown
                // already unless the notes are made from the bottom up.
                if (!bottomFirst_)
                    note->SendToBack();
            } catch (const std::exception& error) {
                if (loadReport_)
                    loadReport_->Failures << QStringLiteral("[%1] %2").arg(index).arg(
                        QString::fromUtf8(error.what()));
            }
        }
        // Each note of the slice out of sight was rescued alone as it was
        // made: those rescued onto the same place are put beside one another
        // before any of them appears.
        std::vector<THusen*> rescued;
        for (size_t n = sliceStart; n < loadedEnd_; ++n)
            if (!Notes[n]->Deleted && Notes[n]->Rescued())
                rescued.push_back(Notes[n].get());
        if (!rescued.empty())
            BringOnScreen(rescued, true);
    }
    if (made_ < toMakeCount_)
        return false;
    // All made: the records are the windows' now, in the file's order.
    if (bottomFirst_) {
        std::reverse(Notes.begin(), Notes.begin() + std::ptrdiff_t(loadedEnd_));
        if (Current >= 0 && Current < int(loadedEnd_))
            Current = int(loadedEnd_) - 1 - Current;
        bottomFirst_ = false;
    }
    toMakeCount_ = 0;
    made_ = 0;
    loadedEnd_ = Notes.size();
    HideLoadedNotes = false;
    if (loadReport_) {
        const std::unique_ptr<TLoadReport> report = std::move(loadReport_);
        ReportLoad(*report);
    }
    return true;
}
