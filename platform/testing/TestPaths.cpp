#include "platform/testing/TestPaths.h"
#include <QFile>
#include <gtest/gtest.h>
#include <filesystem>

namespace moli::testing {

QString SourceDir() { return qEnvironmentVariable("MOLI_SOURCE_DIR", QStringLiteral(".")); }

ScratchDir::ScratchDir() { EXPECT_TRUE(FDir.isValid()) << "cannot create a scratch folder"; }

// Removed by the names' own bytes first: the peer tools write an archive's
// code-page names as they stand, which are not UTF-8 and which a QString
// cannot spell back, so the temporary folder alone would leave them behind.
// What this cannot remove is left to the temporary folder, which says so.
ScratchDir::~ScratchDir() {
  if (!FDir.isValid()) return;
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(FDir.path()).toStdString()), ignored);
}

}  // namespace moli::testing
