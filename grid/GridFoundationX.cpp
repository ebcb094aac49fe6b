#include "grid/GridFoundationX.h"
#include "grid/ButtonFacesX.h"
#include "grid/StorageInterceptorX.h"
#include "platform/ui/Forms.h"

void InitializeGridFoundation() {
  // Measuring needs the application's fonts and metrics, so it waits for the first control
  // rather than running while the program's units are loaded.
  static bool done = false;
  if (done) return;
  done = true;
  FlatButtonWidth = ComputeFlatButtonWidth();
  MeasureSystemCheckBox();
  RegisterInterceptorClass<TCustomForm, TFormStoragePropertyInterceptor>();
}
