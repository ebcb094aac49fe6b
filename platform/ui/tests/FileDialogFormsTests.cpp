// File and folder choice of the dialog service as forms: what they list, what a typed name
// does, and the answers the service returns, driven from inside their modal loops.
#include "UiTestSupport.h"
#include "platform/ui/FileDialogForms.h"
#include "platform/ui/StdCtrls.h"
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// A folder with two files and a subfolder.
class TFolderFixture {
public:
  // Builds the tree in a fresh temporary folder: the subfolder 备份 and two empty files, one that
  // the GZBK filter admits and one it does not, so the filter tests can tell them apart.
  TFolderFixture() {
    QDir(Dir.path()).mkdir(QStringLiteral("备份"));
    for (const char* name : {"工资.GZBK", "说明.txt"}) {
      QFile file(Path(name));
      // Opening for writing creates the empty file, and the QFile closes it when it leaves scope
      // at the end of each pass.
      file.open(QIODevice::WriteOnly);
    }
  }
  // Joins Name onto the temporary folder, reading it as UTF-8 so the Chinese literals keep their
  // characters.
  String Path(const char* Name) const { return QDir(Dir.path()).filePath(QString::fromUtf8(Name)); }
  // QTemporaryDir removes the folder and everything in it when the fixture is destroyed.
  QTemporaryDir Dir;
};

// Returns the first visible form of type T among the screen's forms, or null when there is no
// Screen or no such form; the tests call it from a timer shot that runs inside a modal loop, while
// the dialog under test is shown.
template <class T>
T* OpenForm() {
  for (Integer i = 0; Screen && i < Screen->FormCount(); ++i)
    if (auto* form = dynamic_cast<T*>(Screen->Forms(i)); form && form->Visible()) return form;
  return nullptr;
}

// Returns the row texts of the list box in order, for comparing whole listings.
QStringList Entries(TListBox* List) {
  QStringList out;
  for (Integer i = 0; i < List->Count(); ++i) out << List->Items()->Strings(i);
  return out;
}

// Gives the list box's native widget as a QListWidget so a test can select rows and emit double
// clicks as the user would; qobject_cast gives null for any other widget type.
QListWidget* ListWidget(TListBox* List) { return qobject_cast<QListWidget*>(List->Handle()); }

// Builds a request for the fixture folder with two filters, GZBK first and all files second, and
// GZBK as the default extension.
TFileDialogRequest Request(TFileDialogKind Kind, const TFolderFixture& Fixture) {
  TFileDialogRequest request;
  request.Kind = Kind;
  request.Title = QStringLiteral("选择工资条数据备份文件");
  request.Filter = QStringLiteral("工资条数据备份(*.GZBK)|*.GZBK|所有文件|*.*");
  request.DefaultExt = QStringLiteral("GZBK");
  request.InitialDir = Fixture.Dir.path();
  return request;
}

}  // namespace

TEST(FileDialogForms, TheFileBoxListsSubfoldersAndTheFilesItsFilterAdmits) {
  TFolderFixture fixture;
  TFileForm box(Request(fdOpen, fixture));
  EXPECT_EQ(box.ClassName(), QStringLiteral("#32770"));
  EXPECT_EQ(box.Folder(), QDir::cleanPath(fixture.Dir.path()));
  // Under the first filter, the subfolder comes first with a trailing slash and 说明.txt is left
  // out.
  EXPECT_EQ(Entries(box.Entries()), QStringList({QStringLiteral("备份/"), QStringLiteral("工资.GZBK")}));
  box.FilterBox()->SetItemIndex(1);
  // Setting the index alone does not run the change handler here, so the test calls OnChange
  // itself, as a user's choice would.
  box.FilterBox()->OnChange(box.FilterBox());
  EXPECT_EQ(Entries(box.Entries()), QStringList({QStringLiteral("备份/"), QStringLiteral("工资.GZBK"), QStringLiteral("说明.txt")}));
  // The combo index counts from zero and FilterIndex from one, so item 1 reads back as 2.
  EXPECT_EQ(box.FilterIndex(), 2);
  box.UpButton()->Click();
  // Up shows the parent of the cleaned fixture path.
  EXPECT_EQ(box.Folder(), QFileInfo(QDir::cleanPath(fixture.Dir.path())).path());
}

TEST(FileDialogForms, ATypedNameOpensAFolderFiltersOrEndsTheBoxAsOpeningOrSavingAllows) {
  TFolderFixture fixture;
  struct Case {
    TFileDialogKind Kind;
    const char* typed;
    Integer answer;         // the scripted answer to a message box, 0 for none expected
    const char* chosen;     // the accepted file, "" when the box stays open
    const char* folder;     // the folder shown afterwards, relative to the fixture
  };
  // In order: a bare name gets the default extension and opens the existing file; a missing file
  // raises a box and the dialog stays open; a folder name opens that folder; a wildcard refilters;
  // saving a new name appends GZBK; an existing name asks first, so IDNO keeps the box open and
  // IDYES accepts; a missing directory raises a box and the dialog stays open.
  for (const Case& c : std::initializer_list<Case>{
         {fdOpen, "工资", 0, "工资.GZBK", ""},
         {fdOpen, "缺少.GZBK", IDOK, "", ""},
         {fdOpen, "备份", 0, "", "备份"},
         {fdOpen, "*.txt", 0, "", ""},
         {fdSave, "新备份", 0, "新备份.GZBK", ""},
         {fdSave, "工资.GZBK", IDNO, "", ""},
         {fdSave, "工资.GZBK", IDYES, "工资.GZBK", ""},
         {fdSave, "无此目录/x.GZBK", IDOK, "", ""}}) {
    SCOPED_TRACE(c.typed);
    // Each pass gets a fresh script, destroyed at the end of that pass.
    TScriptedDialogs dialogs;
    if (c.answer) dialogs.AnswerMessageBox(c.answer);
    TFileForm box(Request(c.Kind, fixture));
    box.FileNameEdit()->SetText(QString::fromUtf8(c.typed));
    box.OkButton()->Click();
    // An empty chosen name marks the cases in which the box must stay open with no result and no
    // file name.
    EXPECT_EQ(box.ModalResult(), *c.chosen ? mrOk : mrNone);
    EXPECT_EQ(box.FileName(), *c.chosen ? fixture.Path(c.chosen) : String());
    EXPECT_EQ(box.Folder(), QDir::cleanPath(*c.folder ? fixture.Path(c.folder) : fixture.Dir.path()));
    // Checks that the scripted answer was used and that no unscripted dialog came up.
    EXPECT_TRUE(dialogs.ScriptDone());
    EXPECT_EQ(dialogs.Unexpected(), 0);
  }
  // After a typed wildcard, the listing follows the pattern instead of the filter: only the
  // subfolder and the txt file remain.
  TFileForm box(Request(fdOpen, fixture));
  box.FileNameEdit()->SetText(QStringLiteral("*.txt"));
  box.OkButton()->Click();
  EXPECT_EQ(Entries(box.Entries()), QStringList({QStringLiteral("备份/"), QStringLiteral("说明.txt")}));
}

TEST(FileDialogForms, TheServiceChoosesAFileByTheBoxsControls) {
  TFolderFixture fixture;
  uitest::TShownForm owner;
  // ChooseFile returns only when the box closes, so the user's steps are queued on a zero-delay
  // timer that fires inside its modal loop.
  QTimer::singleShot(0, [&] {
    auto* box = OpenForm<TFileForm>();
    ASSERT_NE(box, nullptr);
    // A double click opens the subfolder, the up button comes back, a click on a file names it.
    ListWidget(box->Entries())->setCurrentRow(0);
    // Row 0 is the subfolder, which is listed ahead of the files.
    Q_EMIT ListWidget(box->Entries())->itemDoubleClicked(ListWidget(box->Entries())->item(0));
    EXPECT_EQ(box->Folder(), QDir::cleanPath(fixture.Path("备份")));
    box->UpButton()->Click();
    // Back in the fixture folder, row 1 is 工资.GZBK, and selecting it is enough to fill the name
    // field.
    ListWidget(box->Entries())->setCurrentRow(1);
    EXPECT_EQ(box->FileNameEdit()->Text(), QStringLiteral("工资.GZBK"));
    box->OkButton()->Click();
  });
  TFileDialogRequest request = Request(fdOpen, fixture);
  ASSERT_TRUE(TDialogs::ChooseFile(request));
  EXPECT_EQ(request.FileName, fixture.Path("工资.GZBK"));
  // Filter indices count from one, and the GZBK filter is the first.
  EXPECT_EQ(request.FilterIndex, 1);

  // Closing without OK makes ChooseFile return false.
  QTimer::singleShot(0, [] { OpenForm<TFileForm>()->Close(); });
  request.FileName.clear();
  EXPECT_FALSE(TDialogs::ChooseFile(request));
  // No exception reached the owner's handler during either modal loop.
  EXPECT_EQ(owner.Exceptions, QStringList());
}

TEST(FileDialogForms, TheFolderBoxStaysAboveItsOwnerBelowItsRootAndReturnsTheChosenFolder) {
  TFolderFixture fixture;
  uitest::TShownForm owner;
  // The flags are set inside the timer shot and checked after SelectDirectory returns; upAtRoot
  // starts true, so if the shot never runs its check fails.
  bool above = false, upAtRoot = true, upBelow = false;
  QTimer::singleShot(0, [&] {
    auto* box = OpenForm<TFolderForm>();
    ASSERT_NE(box, nullptr);
    // The box's window must be transient for the owner's window, which keeps it above the owner.
    above = box->Handle()->windowHandle()->transientParent() == owner.Form->Handle()->windowHandle();
    EXPECT_EQ(box->ClassName(), QStringLiteral("#32770"));
    // The folder box lists only subfolders, with no trailing slash and no files.
    EXPECT_EQ(Entries(box->Entries()), QStringList({QStringLiteral("备份")}));
    // The box starts at the root given to SelectDirectory, so Up must be disabled there.
    upAtRoot = box->UpButton()->Enabled();
    ListWidget(box->Entries())->setCurrentRow(0);
    // Selecting a row puts its full path, with native separators, in the path field without
    // opening the folder.
    EXPECT_EQ(box->PathEdit()->Text(), QDir::toNativeSeparators(QDir::cleanPath(fixture.Path("备份"))));
    Q_EMIT ListWidget(box->Entries())->itemDoubleClicked(ListWidget(box->Entries())->item(0));
    upBelow = box->UpButton()->Enabled();
    // After the double click the box shows 备份, and Chosen is that folder.
    EXPECT_EQ(box->Chosen(), QDir::cleanPath(fixture.Path("备份")));
    box->OkButton()->Click();
  });
  String folder;
  ASSERT_TRUE(TDialogs::SelectDirectory(QStringLiteral("选择自动备份文件保存的目标路径"), fixture.Dir.path(), folder, owner.Form));
  EXPECT_EQ(folder, QDir::cleanPath(fixture.Path("备份")));
  EXPECT_TRUE(above);
  EXPECT_FALSE(upAtRoot);
  EXPECT_TRUE(upBelow);

  // A proposed folder outside the root is not where the box starts; cancelling keeps the text.
  QTimer::singleShot(0, [&] {
    auto* box = OpenForm<TFolderForm>();
    ASSERT_NE(box, nullptr);
    // The proposed folder is the filesystem root, which lies outside the root argument, so the box
    // starts at the root argument instead.
    EXPECT_EQ(box->Folder(), QDir::cleanPath(fixture.Dir.path()));
    box->Close();
  });
  // The folder string is both the proposed start and the output.
  folder = QDir::rootPath();
  EXPECT_FALSE(TDialogs::SelectDirectory(QStringLiteral("选择"), fixture.Dir.path(), folder));
  // Cancelling leaves the caller's string as it was.
  EXPECT_EQ(folder, QDir::rootPath());
  EXPECT_EQ(owner.Exceptions, QStringList());
}

TEST(FileDialogForms, TheFolderBoxOpensWithTheCursorInItsPathAndEnterTakesWhatWasTyped) {
  TFolderFixture fixture;
  QDir(fixture.Path("备份")).mkdir(QStringLiteral("月度"));
  uitest::TShownForm owner;
  QTimer::singleShot(0, [&] {
    auto* box = OpenForm<TFolderForm>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->ActiveControl(), box->PathEdit());
    // The folder shown is selected: what the clerk types takes its place.
    QWidget* field = box->PathEdit()->Handle();
    // Each character is sent as a key with code 0 and the character as its text; the first one
    // replaces the selected starting path.
    for (const QChar c : QDir::toNativeSeparators(fixture.Path("备份/月度"))) uitest::PressKey(field, 0, QString(c));
    EXPECT_EQ(box->PathEdit()->Text(), QDir::toNativeSeparators(fixture.Path("备份/月度")));
    uitest::PressKey(field, Qt::Key_Return, QStringLiteral("\r"));
    // If Enter did not end the box, Close makes SelectDirectory return instead of hanging, and the
    // ASSERT_TRUE below then fails.
    if (box->ModalResult() == mrNone) box->Close();
  });
  String folder;
  ASSERT_TRUE(TDialogs::SelectDirectory(QStringLiteral("选择"), fixture.Dir.path(), folder, owner.Form));
  EXPECT_EQ(folder, QDir::cleanPath(fixture.Path("备份/月度")));
  EXPECT_EQ(owner.Exceptions, QStringList());
}

TEST(FileDialogForms, TheFolderBoxTakesATypedPathAndRefusesOneThatIsNoFolder) {
  TFolderFixture fixture;
  QDir(fixture.Path("备份")).mkdir(QStringLiteral("月度"));
  uitest::TShownForm owner;
  QStringList refused;
  QTimer::singleShot(0, [&] {
    auto* box = OpenForm<TFolderForm>();
    ASSERT_NE(box, nullptr);
    // Typed text reaches the field; a path that names nothing keeps the box open.
    QWidget* field = box->PathEdit()->Handle();
    // Clears the field so that the keys typed next make up the whole text.
    box->PathEdit()->SetText(String());
    for (const QChar c : QStringLiteral("无此目录")) uitest::PressKey(field, 0, QString(c));
    EXPECT_EQ(box->PathEdit()->Text(), QStringLiteral("无此目录"));
    {
      // A scoped script answers the one message box raised for the missing path, and its log is
      // copied out before the script is destroyed.
      TScriptedDialogs answers;
      answers.AnswerMessageBox(IDOK);
      box->OkButton()->Click();
      refused = QStringList(answers.Log().begin(), answers.Log().end());
    }
    EXPECT_TRUE(box->Visible());
    // A relative path is read from the folder shown, an absolute one as it stands.
    box->PathEdit()->SetText(QStringLiteral("备份/月度"));
    // Setting the text does not change Chosen; it stays the folder shown until the path is
    // accepted.
    EXPECT_EQ(box->Chosen(), QDir::cleanPath(fixture.Dir.path()));
    // Enter accepts the relative path, read from the fixture folder, which gives 备份/月度.
    uitest::PressKey(field, Qt::Key_Return, QStringLiteral("\r"));
  });
  String folder;
  ASSERT_TRUE(TDialogs::SelectDirectory(QStringLiteral("选择"), fixture.Dir.path(), folder, owner.Form));
  EXPECT_EQ(folder, QDir::cleanPath(fixture.Path("备份/月度")));
  // Exactly one message box was raised, and its text must contain 路径不存在.
  ASSERT_EQ(refused.size(), 1);
  EXPECT_TRUE(refused[0].contains(QStringLiteral("路径不存在"))) << refused[0].toStdString();

  QTimer::singleShot(0, [&] {
    auto* box = OpenForm<TFolderForm>();
    ASSERT_NE(box, nullptr);
    // An absolute path in native separators is taken as it stands.
    box->PathEdit()->SetText(QDir::toNativeSeparators(fixture.Path("备份")));
    box->OkButton()->Click();
  });
  ASSERT_TRUE(TDialogs::SelectDirectory(QStringLiteral("选择"), fixture.Dir.path(), folder, owner.Form));
  EXPECT_EQ(folder, QDir::cleanPath(fixture.Path("备份")));
  EXPECT_EQ(owner.Exceptions, QStringList());
}
