#include "app/DatabaseFaultText.h"

String DatabaseFaultText(const String& EngineMessage, const String& Otherwise) {
  const String Text = EngineMessage.toLower();
  struct TReason {
    const char* Found;
    const char* Said;
  };
  // The engine's own phrases whole: a message also names files and folders, and a word of
  // a path ("fuller", "unlocked") must not pass for the engine's reason.
  static const TReason Reasons[] = {
      {"file is not a database", "该文件不是数据库文件，或者文件开头已被破坏。"},
      {"database disk image is malformed", "文件内容已损坏。"},
      {"malformed database schema", "文件内容已损坏。"},
      {"the payroll tables are missing", "文件中缺少工资数据表。"},
      {"disk i/o error", "读写磁盘时出错，磁盘或文件可能已损坏。"},
      {"unable to open database file", "无法打开该文件，请确认文件存在并且可以读取。"},
      {"attempt to write a readonly database", "该文件是只读的。"},
      {"database is locked", "该文件正被其他程序使用。"},
      {"database table is locked", "该文件正被其他程序使用。"},
      {"database or disk is full", "磁盘空间已满。"},
  };
  for (const TReason& Reason : Reasons)
    if (Text.contains(QLatin1String(Reason.Found))) return QString::fromUtf8(Reason.Said);
  return Otherwise.isEmpty() ? EngineMessage : Otherwise;
}
