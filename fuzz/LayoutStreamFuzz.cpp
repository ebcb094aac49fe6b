// A column layout is outside input: every byte string must load or end with the read error,
// and a layout that loads must save and load again.
#include "GridImportFixture.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzGrid& fuzz = TFuzzGrid::Instance();
  const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
  TMemoryStream stream;
  stream.WriteBuffer(body);
  stream.SetPosition(0);
  TDBGridColumnsX* columns = fuzz.Grid()->Columns();
  try {
    columns->LoadFromStream(&stream);
  } catch (const Exception&) {
    return 0;
  }
  TMemoryStream saved;
  columns->SaveToStream(&saved);
  saved.SetPosition(0);
  columns->LoadFromStream(&saved);
  return 0;
}
