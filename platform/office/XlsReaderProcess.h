#pragma once
// Runs the .xls reader program (moli-xls-reader, beside the program) on a
// workbook, under limits that grow with the file: a crash, a hang or runaway
// memory or output must end the reader and never the program. The output is
// read as the reader writes it.
#include "platform/office/XlsReaderOutput.h"
#include <QDeadlineTimer>
#include <QProcess>

struct TXlsReaderLimits {
  qint64 AddressSpace = 0;  // bytes the reader may map
  qint64 CpuSeconds = 0;
  qint64 WallMilliseconds = 0;
  qint64 Output = 0;  // bytes of output read before the reader is stopped
  qint64 Cells = 0;   // cells the workbook may hold in all
  qint64 FileSize = 0;  // of the workbook they were made for
};

// The limits for a workbook of FileSize bytes.
TXlsReaderLimits XlsReaderLimitsFor(qint64 FileSize);

// The reader program in the folder of the running program.
String XlsReaderProgram();

// One run of Program on FileName. Every failure raises EWorkbookError naming
// FileName: a reader that cannot start, crashes, exceeds a limit, exits with
// an error or writes beyond the end of its output.
class TXlsReaderRun : public TXlsOutputSource {
public:
  TXlsReaderRun(const String& Program, const String& FileName, const TXlsReaderLimits& Limits);
  // Stops a reader still running.
  ~TXlsReaderRun() override;
  TXlsReaderRun(const TXlsReaderRun&) = delete;
  TXlsReaderRun& operator=(const TXlsReaderRun&) = delete;

  qint64 ReadSome(char* Into, qint64 Max) override;
  qint64 Left() const override { return FLimits.Output - FRead; }
  void EndedEarly() override { CheckEnd(); }
  // After the output's end mark: waits for the reader to end, and raises
  // when it writes more or does not end with exit status 0.
  void Finish();

private:
  [[noreturn]] void Damaged(const String& Why) const;
  [[noreturn]] void Stop(const String& Why);
  // Waits for the reader to end and raises when it did not end well.
  void CheckEnd();

  String FFileName;
  TXlsReaderLimits FLimits;
  QProcess FReader;
  int FOutput = -1;  // the read end of the reader's standard output
  qint64 FRead = 0;
  QDeadlineTimer FDeadline;
};
