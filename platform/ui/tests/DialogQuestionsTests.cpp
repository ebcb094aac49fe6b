// The questions lower libraries ask reach the user through the dialog forms once an
// application has started, and the busy cursor they show is the screen's hourglass.
#include "UiTestSupport.h"
#include "platform/rtl/UserQuestions.h"
#include "platform/ui/DialogForms.h"
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/FileDialogForms.h"
#include "platform/ui/StdCtrls.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Returns the first visible form of type T on the screen, or null when there is no Screen or no
// such form.
template <class T>
T* OpenForm() {
  for (Integer i = 0; Screen && i < Screen->FormCount(); ++i)
    if (auto* form = dynamic_cast<T*>(Screen->Forms(i)); form && form->Visible()) return form;
  return nullptr;
}

}  // namespace

TEST(DialogQuestions, AreInstalledWhenTheApplicationStartsAndShowTheDialogForms) {
  // The current questions object is already the dialog one when the test starts.
  ASSERT_EQ(&TUserQuestions::Current(), &TDialogQuestions::Instance());
  QTemporaryDir dir;
  // An empty set.zip is created so the open box can accept it.
  QFile(QDir(dir.path()).filePath(QStringLiteral("set.zip"))).open(QIODevice::WriteOnly);
  uitest::TShownForm owner;

  String title;
  // The caption is captured inside the modal loop, while the box is still open.
  QTimer::singleShot(0, [&] {
    auto* box = OpenForm<TFileForm>();
    ASSERT_NE(box, nullptr);
    title = box->Caption();
    box->FileNameEdit()->SetText(QStringLiteral("set.zip"));
    box->OkButton()->Click();
  });
  String chosen;
  ASSERT_TRUE(TUserQuestions::Current().ChooseFileToOpen(QStringLiteral("Open a Zip File"),
                                                         QStringLiteral("Zip Files (*.ZIP)|*.zip"), dir.path(), chosen));
  EXPECT_EQ(title, QStringLiteral("Open a Zip File"));
  EXPECT_EQ(chosen, QDir(dir.path()).filePath(QStringLiteral("set.zip")));

  // A folder typed that does not exist yet is an answer: the asking library creates it.
  QTimer::singleShot(0, [] {
    auto* box = OpenForm<TFolderForm>();
    ASSERT_NE(box, nullptr);
    box->PathEdit()->SetText(QStringLiteral("新目录"));
    box->OkButton()->Click();
  });
  // folder starts at the temporary folder, and the typed relative name is joined to it.
  String folder = dir.path();
  ASSERT_TRUE(TUserQuestions::Current().ChooseFolder(QStringLiteral("Select Directory"), folder));
  EXPECT_EQ(folder, QDir(dir.path()).filePath(QStringLiteral("新目录")));
  // Closing the folder box without OK makes ChooseFolder return false.
  QTimer::singleShot(0, [] { OpenForm<TFolderForm>()->Close(); });
  EXPECT_FALSE(TUserQuestions::Current().ChooseFolder(QStringLiteral("Select Directory"), folder));

  String text;
  QTimer::singleShot(0, [&] {
    // The title passed to Ask becomes the message box caption.
    auto* box = OpenForm<TMessageForm>();
    ASSERT_NE(box, nullptr);
    text = box->Caption();
    box->Buttons()[0]->Click();  // Yes
  });
  EXPECT_EQ(TUserQuestions::Current().Ask(QStringLiteral("Replace existing file a.txt?"), QStringLiteral("File Exists Alert"),
                                          TQuestionButtons::YesNo),
            TQuestionAnswer::Yes);
  EXPECT_EQ(text, QStringLiteral("File Exists Alert"));
  QTimer::singleShot(0, [] { OpenForm<TMessageForm>()->Buttons()[1]->Click(); });  // Cancel
  EXPECT_EQ(TUserQuestions::Current().Ask(QStringLiteral("Please insert disk 2 of the multi-disk set."), String(),
                                          TQuestionButtons::OkCancel),
            TQuestionAnswer::Cancel);

  // The busy cursor nests; a question asked meanwhile shows the normal one.
  const TCursor before = Screen->Cursor();
  {
    // Two busy cursors nest, and the hourglass stays until both are gone.
    const TBusyCursor busy;
    const TBusyCursor inner;
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    {
      // While a question is asked, the cursor goes back to what it was before the busy ones.
      // Afterward it returns to the hourglass.
      const TNormalCursorWhileAsking asking;
      EXPECT_EQ(Screen->Cursor(), before);
    }
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
  }
  EXPECT_EQ(Screen->Cursor(), before);
  // The owner form recorded no exceptions during any of these questions.
  EXPECT_EQ(owner.Exceptions, QStringList());
}
