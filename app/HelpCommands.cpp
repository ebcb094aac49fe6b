#include "app/HelpCommands.h"
#include "app/AppMessages.h"
#include "app/uPub.h"
#include "platform/rtl/Files.h"
#include <QProcess>
#include <QStandardPaths>

namespace {

void OpenProgramFile(const String& Relative, const String& Missing, const std::function<void(const String&)>& Open) {
  const String FileName = ResolvePath(Settings().GAppPath, Relative);
  if (!FileExists(FileName)) {
    ShowAppMessage(Missing + FileName);
    return;
  }
  Open(FileName);
}

// A program that shows web pages: the clerk's own choice ($BROWSER), one the desktop names
// for web pages, or one of the browsers the desktop's opener tries by name. Without one the
// opener starts and fails where nobody sees it.
bool WebBrowserInstalled() {
  const auto found = [](const String& Name) { return !QStandardPaths::findExecutable(Name).isEmpty(); };
  for (const String& Command : qEnvironmentVariable("BROWSER").split(u':', Qt::SkipEmptyParts))
    if (found(Command.section(u' ', 0, 0, QString::SectionSkipEmpty))) return true;
  for (const char* Name : {"x-www-browser", "www-browser", "firefox", "firefox-esr", "chromium", "chromium-browser",
                           "google-chrome", "epiphany", "konqueror", "falkon", "midori", "seamonkey", "elinks",
                           "links2", "links", "lynx", "w3m"})
    if (found(QString::fromLatin1(Name))) return true;
  const String Mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (Mime.isEmpty()) return false;
  QProcess Query;
  Query.start(Mime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
  if (!Query.waitForFinished(3000)) {
    Query.kill();
    Query.waitForFinished();
    return false;
  }
  return !Query.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace

void OpenTutorial() {
  OpenProgramFile(QStringLiteral("Help/Tessaly.htm"), QStringLiteral("找不到教程文件："), [](const String& FileName) {
    if (!WebBrowserInstalled()) {
      ShowAppMessage(QStringLiteral("系统中没有可以打开“") + FileName + QStringLiteral("”的程序，请安装网页浏览器后再试。"));
      return;
    }
    OpenUrlInBrowser(FileName);
  });
}

void StartUpdater() {
  OpenProgramFile(QStringLiteral("LiveUpdate"), QStringLiteral("找不到升级程序："),
                  [](const String& FileName) { ShellOpen(FileName, String()); });
}
