/*
 * Tests how data-aware edits decide which recent items match their text. TMatchingEdit makes the
 * protected RecentItemMatches callable, starting with accept false. A plain edit matches items
 * that begin with the typed text, under the list's case setting, and the list's OnFilterHook gets
 * the final say. A date edit matches an item once the blanks and separators are dropped from the
 * front. Each test also checks whether the edit or the list is reported as the sender.
 */
#include "DBCtrlsXTestSupport.h"
#include "grid/DBCtrlsX.h"
#include "grid/MRUListX.h"

using dbedits::TPayTableForm;

namespace {

template <class Edit>
class TMatchingEdit : public Edit {
public:
  using Edit::Edit;
  bool Matches(const char* Item) {
    bool accept = false;
    // The result is whatever this call leaves in accept.
    this->RecentItemMatches(QString::fromUtf8(Item), accept);
    return accept;
  }
};

}  // namespace

TEST(DBEditXRecentItems, AnItemMatchesWhenItBeginsWithTheTypedTextThroughTheListsFilter) {
  struct Case {
    const char* item;
    bool caseSensitive;
    bool matches;
  };
  // With "ap" typed, "apricot" still matches case-sensitively but "Apple" does not, since 'A'
  // differs from 'a'; "a" is shorter than the typed text and fails either way.
  const std::initializer_list<Case> cases{
      {"Apple", false, true},  {"apricot", false, true}, {"ap", false, true},    {"a", false, false},
      {"Banana", false, false}, {"Apple", true, false},   {"apricot", true, true}, {"张三", false, false},
  };
  TPayTableForm f;
  auto* edit = new TMatchingEdit<TDBEditX>(f.Form);
  edit->SetParent(f.Form);
  edit->SetFocus();
  dbedits::Type(edit, QStringLiteral("ap"));
  ASSERT_EQ(edit->Text(), QStringLiteral("ap"));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.item << (c.caseSensitive ? ", case-sensitive" : ""));
    // Case sensitivity is read on each call, so the same text can flip between matching and not.
    edit->MRUList()->SetCaseSensitive(c.caseSensitive);
    EXPECT_EQ(edit->Matches(c.item), c.matches);
  }
  // The list's filter has the last word, and hears the edit ask.
  edit->MRUList()->SetCaseSensitive(false);
  QList<TObject*> senders;
  // Accept is ANDed with the incoming value, so this hook can only reject, never admit.
  edit->MRUList()->OnFilterHook = [&senders](TObject* Sender, const String& Entry, bool& Accept) {
    senders << Sender;
    Accept = Accept && Entry != QStringLiteral("apricot");
  };
  EXPECT_FALSE(edit->Matches("apricot"));
  EXPECT_TRUE(edit->Matches("Apple"));
  EXPECT_EQ(senders, (QList<TObject*>{edit, edit}));
}

TEST(DBDateTimeEditXRecentItems, APartlyTypedDateMatchesWithoutTheBlanksAndSeparatorsAhead) {
  struct Case {
    const char* format;
    const char* typed;
    const char* item;
    bool matches;
  };
  // The date separator is '-' here; '/' in a format stands for it.
  const std::initializer_list<Case> cases{
      {"YYYY/MM/DD", "202603", "2026-03-14", true},
      {"YYYY/MM/DD", "202603", "2026-03", true},
      {"YYYY/MM/DD", "202603", "2026-04-01", false},
      {"YYYY/MM/DD", "20260314", "2026-03-14 08:30", true},
      {"YYYY/MM/DD", "2", "2026-03-14", true},
      {"YYYY/MM/DD", "2", "1999-01-01", false},
      {"YYYY\\xMM", "2026", "2026X05", true},  // a literal letter matches either case
      {"YYYY\\xMM", "2026", "2026-05", false},  // and is no separator
  };
  // A fresh form and edit per case keep exactly one item in the list.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " typed " << c.typed << ", item " << c.item);
    TPayTableForm f;
    auto* edit = new TMatchingEdit<TDBDateTimeEditX>(f.Form);
    edit->SetParent(f.Form);
    edit->SetEditFormat(QString::fromUtf8(c.format));
    edit->MRUList()->SetActive(true);
    edit->MRUList()->Items()->Add(QString::fromUtf8(c.item));
    QSet<TObject*> senders;
    edit->MRUList()->OnFilterHook = [&senders](TObject* Sender, const String&, bool&) { senders << Sender; };
    edit->SetFocus();
    // The caret starts at 0 so the typed digits fill the format from its start.
    edit->SetSelStart(0);
    dbedits::Type(edit, QString::fromUtf8(c.typed));
    // Typing makes the list filter with itself as sender.
    EXPECT_EQ(senders, QSet<TObject*>{edit->MRUList()}) << "the list fills itself as the user types";
    // The list typing opens offers what matches so.
    EXPECT_EQ(edit->RecentListOpen() && edit->RecentList()->Items()->IndexOf(QString::fromUtf8(c.item)) >= 0, c.matches);
    // Cleared so the next check sees only the senders from Matches.
    senders.clear();
    // For example, "202603" matches "2026-03-14" once the separators go, but "2026-04-01" becomes
    // "202604" and fails.
    EXPECT_EQ(edit->Matches(c.item), c.matches) << "text '" << edit->Text().toStdString() << "'";
    EXPECT_EQ(senders, QSet<TObject*>{edit}) << "the edit asks on its own behalf";
  }
}
