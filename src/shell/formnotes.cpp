#include "formnotes.h"

#include "keys.h"
#include "notemenu.h"
#include "taborder.h"

namespace {
TCreateParams ChooserStyle() {
    TCreateParams params;
    params.Popup = false;
    params.DialogFrame = true;
    params.FixedSize = true;
    return params;
}

// The list is wider than the menu: more of each first line shows.
constexpr int ListCaptionLength = 60;
} // namespace

TFormNotes::TFormNotes() : TForm(QStringLiteral("FormNotes"), ChooserStyle()) {
    SetCaption(QStringLiteral("Notes"));
    SetBounds(0, 0, 360, 322);
    SetColor(clBtnFace);
    SetFont(TFont{});

    edSearch = new TLabeledEdit(this, QStringLiteral("edSearch"));
    edSearch->SetBounds(8, 24, 344, 21);
    edSearch->SetLabelCaption(QStringLiteral("&Search"));
    edSearch->SetAccessibleDescription(
        QStringLiteral("Lists only the notes that hold every word typed here"));
    edSearch->SetTabOrder(0);
    edSearch->OnChange = [this] { edSearchChange(); };

    lstNotes = new TListBox(this, QStringLiteral("lstNotes"));
    lstNotes->SetBounds(8, 53, 344, 228);
    lstNotes->SetAccessibleName(QStringLiteral("Notes"));
    lstNotes->SetAccessibleDescription(QStringLiteral(
        "The notes by their first lines and the lines found by, the most recently changed first"));
    lstNotes->SetTabOrder(1);
    lstNotes->OnDblClick = [this] { lstNotesDblClick(); };

    btnShow = new TButton(this, QStringLiteral("btnShow"));
    btnShow->SetBounds(196, 289, 75, 25);
    btnShow->SetCaption(QStringLiteral("S&how"));
    btnShow->SetDefault(true);
    btnShow->SetAccessibleDescription(
        QStringLiteral("Shows the chosen note in front, with the keyboard focus"));
    btnShow->SetTabOrder(2);
    btnShow->OnClick = [this] { btnShowClick(); };

    btnCancel = new TButton(this, QStringLiteral("btnCancel"));
    btnCancel->SetBounds(277, 289, 75, 25);
    btnCancel->SetCaption(QStringLiteral("Cancel"));
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetTabOrder(3);

    ApplyTabOrder(this);
    OnShow = [this] { FormShow(); };
    OnKeyDown = [this](int key, TShiftState shift) { FormKeyDown(key, shift); };
}

void TFormNotes::SetNotes(std::vector<TEntry> notes) {
    // Replaced before the search text is cleared, because that may already run edSearchChange.
    // Until the list is rebuilt, listed_ still holds positions in the old entries.
    notes_ = std::move(notes);
    edSearch->SetText(QString());
    // Setting an empty search over an empty one changes nothing: list afresh.
    edSearchChange();
}

// Goes from the row through listed_ to the entry: if entries 0 and 2 match, listed_ is {0, 2} and
// row 1 gives the Id of notes_[2]. Without a valid row the result is -1.
int TFormNotes::ChosenId() const {
    const int row = lstNotes->ItemIndex();
    if (row < 0 || row >= static_cast<int>(listed_.size()))
        return -1;
    return notes_[listed_[row]].Id;
}

void TFormNotes::FormShow() {
    edSearch->SetFocus();
}

// The search line keeps the keys it uses; those it leaves (up, down, a page
// up or down) move through the list.
void TFormNotes::FormKeyDown(int key, TShiftState) {
    // Only the chosen row moves; nothing here sets the focus, so the user can go on typing.
    switch (key) {
    case VK_UP:
        lstNotes->MoveItemIndex(-1);
        break;
    case VK_DOWN:
        lstNotes->MoveItemIndex(1);
        break;
    case VK_PRIOR:
        lstNotes->MoveItemIndex(-lstNotes->LinesPerPage());
        break;
    case VK_NEXT:
        lstNotes->MoveItemIndex(lstNotes->LinesPerPage());
        break;
    default:
        break;
    }
}

// Each note found shows the line it was found by (after its title, where
// that is another line): the reason it is listed, which its title alone may
// not show.
void TFormNotes::edSearchChange() {
    const QString search = edSearch->Text();
    listed_.clear();
    QStringList captions;
    for (int i = 0; i < static_cast<int>(notes_.size()); ++i)
        if (NoteMatchesSearch(notes_[i].Lines, search)) {
            listed_.push_back(i);
            captions << NoteFoundCaption(notes_[i].Lines, search, ListCaptionLength);
        }
    lstNotes->SetItems(captions);
    // An empty list would look like a list still filling, or broken: it says
    // that nothing holds what was typed, in a line that cannot be chosen.
    if (listed_.empty() && !search.trimmed().isEmpty()) {
        lstNotes->SetItems({NoNoteFoundText(search)});
        lstNotes->item(0)->setFlags(Qt::ItemIsEnabled);
        lstNotes->SetItemIndex(-1);
    }
    btnShow->SetEnabled(!listed_.empty());
}

void TFormNotes::lstNotesDblClick() {
    btnShowClick();
}

void TFormNotes::btnShowClick() {
    // With no row chosen, as when nothing matches the search, the dialog stays open. As -1 stands
    // for no choice, an entry with a negative Id could not be shown from here.
    if (ChosenId() >= 0)
        SetModalResult(mrOk);
}
