/*
 * Helpers shared by the skin tests: locating the shipped skin packages in the RPT folder beside
 * the executable, a session that resets the skin manager, collects application exceptions and
 * loads a package into a fresh skin component, and a sample form with a menu and several controls.
 * ShowSkinned shows a form and runs events until its skinned form reports its attachment finished.
 * Smaller helpers build one-colour BMP data, save images only when an environment variable names a
 * folder, and turn window points into frame mouse messages.
 */
#include "skin/tests/SkinTestSupport.h"
#include "platform/ui/Panels.h"
#include "platform/ui/StdCtrls.h"
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <gtest/gtest.h>

namespace skintest {

QString RptFolder() { return QDir(QCoreApplication::applicationDirPath()).filePath("RPT"); }

QByteArray ShippedSkin(int k) {
  QFile f(QDir(RptFolder()).filePath(QStringLiteral("Skin%1.skn").arg(k)));
  // EXPECT rather than ASSERT: a missing file fails the test but still returns, and readAll on an
  // unopened file gives an empty array.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(f.fileName());
  return f.readAll();
}

TSkinSession::TSkinSession(const QByteArray& Package) : Data(std::make_unique<TSkinData>(nullptr)) {
  SetSystemTable(ClassicSystemTable());
  // Shutting down first means no manager state from an earlier test carries into this session.
  TSkinManage::Shutdown();
  // The old handler is kept for the destructor, since the new lambda captures this and must not
  // outlive the session.
  FPreviousHandler = Application->OnException;
  Application->OnException = [this](TObject*, const Exception& E) { Exceptions << E.Message(); };
  // An icon already set elsewhere is left untouched.
  if (QApplication::windowIcon().isNull()) {
    QPixmap icon(16, 16);
    icon.fill(QColor(0xE0, 0x9A, 0x2C));
    QApplication::setWindowIcon(QIcon(icon));
  }
  // As the main form's description is read: the package, Active, then Loaded.
  Data->BeginLoading();
  Data->SetSkinStream(Package);
  Data->SetActive(true);
  Data->EndLoading();
}

TSkinSession::~TSkinSession() {
  // The skin component goes first, then the manager is shut down.
  Data.reset();
  TSkinManage::Shutdown();
  Application->OnException = FPreviousHandler;
  QApplication::processEvents();
  // Objects scheduled with deleteLater are destroyed here rather than during a later test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TTestForm::TTestForm(TComponent* AOwner) : TForm(AOwner), MainMenu(new TMainMenu(this)) {
  SetCaption(QStringLiteral("墨鲤工资条打印"));
  SetBorderStyle(bsSizeable);
  SetBounds(40, 40, 420, 300);
  for (const char* caption : {"文件(&F)", "编辑(&E)", "工资(&G)", "帮助(&H)"}) {
    auto* item = new TMenuItem(this);
    item->SetCaption(QString::fromUtf8(caption));
    auto* sub = new TMenuItem(this);
    sub->SetCaption(QStringLiteral("打开"));
    item->Add(sub);
    MainMenu->Items()->Add(item);
  }
  SetMenu(MainMenu);
  auto* panel = new TPanel(this);
  panel->SetParent(this);
  panel->SetBounds(10, 10, 180, 60);
  panel->SetCaption(QStringLiteral("面板"));
  auto* group = new TGroupBox(this);
  group->SetParent(this);
  group->SetBounds(200, 10, 190, 120);
  group->SetCaption(QStringLiteral("工资项目"));
  auto* label = new TLabel(this);
  label->SetParent(group);
  label->SetBounds(12, 30, 120, 20);
  label->SetCaption(QStringLiteral("基本工资"));
  auto* button = new TButton(this);
  button->SetParent(this);
  button->SetBounds(10, 90, 90, 26);
  button->SetCaption(QStringLiteral("确定"));
}

void ProcessEventsUntil(const std::function<bool()>& Done) {
  // Done is checked before each round, so nothing runs if it already holds; at most 100 rounds.
  for (int round = 0; round < 100 && !Done(); ++round) QApplication::processEvents(QEventLoop::AllEvents);
}

TSkinForm* ShowSkinned(TCustomForm* Form) {
  Form->Show();
  QApplication::setActiveWindow(Form->Handle());
  TSkinManage* manager = TSkinManage::Instance();
  ProcessEventsUntil([&] {
    TSkinForm* skinned = manager ? manager->SkinnedFormOf(Form) : nullptr;
    // Also true when the manager keeps no skinned form for it, so a refused form does not use up
    // all rounds.
    return !skinned || skinned->AttachFinished();
  });
  return manager ? manager->SkinnedFormOf(Form) : nullptr;
}

QImage Grab(QWidget* Widget) { return Widget->grab().toImage(); }

QByteArray SolidBmp(int Width, int Height, QRgb Colour) {
  QImage image(Width, Height, QImage::Format_RGB888);
  image.fill(Colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes;
}

void SaveArtifact(const QImage& Image, const QString& Name) {
  const QString folder = qEnvironmentVariable("MOLI_ARTIFACTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  EXPECT_TRUE(Image.save(QDir(folder).filePath(Name))) << qPrintable(Name);
}

LRESULT FrameMouse(TCustomForm* Form, Cardinal Msg, TPoint P, LRESULT Hit) {
  const TRect inWindow = Form->ClientRectInWindow();
  // P is in window coordinates: with the client area at (4, 30) in the window, P (10, 40) becomes
  // client (6, 10) before going to screen.
  const TPoint screen = Form->ClientToScreen({P.X - inWindow.Left, P.Y - inWindow.Top});
  return Form->Perform(Msg, WPARAM(Hit), PointToLParam(screen));
}

LRESULT HitTest(TCustomForm* Form, TPoint P) { return FrameMouse(Form, WM_NCHITTEST, P, 0); }

}  // namespace skintest
