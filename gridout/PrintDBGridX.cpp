/*
 * Implements the grid-printing component's settings objects, its binary streaming of the two rich
 * texts, page-macro expansion, the setup dialog round trip and the calls that start a print run.
 * The writer and the reader share one DefineProperties list, so a property is stored and read back
 * under the same name. A run is a TGridPrintRun on the stack of PrintTo, and FRun holds its
 * address for as long as it lasts. While FRun is set, ExpandPageMacros takes the page number from
 * the run and CheckNotBusy refuses a second run. Preview sends the run to the shared preview
 * form's recorder after installing its setup handler and pending component.
 */
#include "gridout/PrintDBGridX.h"
#include "gridout/PrintDBGridXRun.h"
#include "gridout/PrinterPreview.h"
#include "gridout/fPrnDBGridXSetupDialog.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/rtl/ScopeGuards.h"

// ---- page margins, header and footer

void TPageParams::Assign(TPersistent* Source) {
  // Only the four margins are copied; any other kind of source goes to the base Assign.
  if (auto* p = dynamic_cast<TPageParams*>(Source)) {
    FBottomMargin = p->FBottomMargin;
    FLeftMargin = p->FLeftMargin;
    FRightMargin = p->FRightMargin;
    FTopMargin = p->FTopMargin;
    return;
  }
  TPersistent::Assign(Source);
}

TPageColontitle::TPageColontitle()
    : FCenterText(std::make_unique<TStringList>()),
      FFont(std::make_unique<TFont>()),
      FLeftText(std::make_unique<TStringList>()),
      FRightText(std::make_unique<TStringList>()) {}

TPageColontitle::~TPageColontitle() = default;

void TPageColontitle::Assign(TPersistent* Source) {
  if (auto* c = dynamic_cast<TPageColontitle*>(Source)) {
    FLeftText->Assign(c->FLeftText.get());
    FCenterText->Assign(c->FCenterText.get());
    FRightText->Assign(c->FRightText.get());
    FFont->Assign(c->FFont.get());
    FLineType = c->FLineType;
    return;
  }
  TPersistent::Assign(Source);
}

// ---- binary properties

namespace {

void WriteInt32(TStream* Stream, qint32 Value) { Stream->WriteBuffer(&Value, sizeof Value); }

qint32 ReadInt32(TStream* Stream) {
  qint32 value = 0;
  // A short read raises instead of returning a partly filled value.
  if (Stream->Read(&value, sizeof value) != Integer(sizeof value))
    throw EReadError(QStringLiteral("Stream read error"));
  return value;
}

QByteArray ReadBytes(TStream* Stream, qint32 Count) {
  // The count is checked against the bytes left in the stream before anything is allocated, so a
  // damaged length, negative or too large, raises instead of asking for memory the stream cannot
  // fill.
  if (Count < 0 || Count > Stream->Size() - Stream->Position()) throw EReadError(QStringLiteral("Stream read error"));
  QByteArray bytes(Count, Qt::Uninitialized);
  Stream->ReadBuffer(bytes.data(), Count);
  return bytes;
}

}  // namespace

void TBinaryPropertyWriter::DefineBinaryProperty(const String& Name, const TStreamProc&, const TStreamProc& WriteData,
                                                 bool HasData) {
  // An empty property is not written at all. On reading it is then absent, ReadData is not called
  // and the target list keeps what it had.
  if (!HasData) return;
  // The data goes to a memory stream first so that its byte count can be written ahead of it. Each
  // entry is an int32 name length, the UTF-8 name, an int32 data length and the data; for example
  // "AfterGridText_Data" with 100 bytes takes 4 + 18 + 4 + 100 = 126 bytes.
  TMemoryStream data;
  WriteData(&data);
  const QByteArray name = Name.toUtf8();
  WriteInt32(FStream, qint32(name.size()));
  FStream->WriteBuffer(name.constData(), Integer(name.size()));
  WriteInt32(FStream, qint32(data.Bytes().size()));
  FStream->WriteBuffer(data.Bytes().constData(), Integer(data.Bytes().size()));
}

TBinaryPropertyReader::TBinaryPropertyReader(TStream* Stream) {
  // Entries are read until the stream ends; a later entry with a name already seen replaces the
  // earlier one.
  while (Stream->Position() < Stream->Size()) {
    const String name = String::fromUtf8(ReadBytes(Stream, ReadInt32(Stream)));
    FProperties[name] = ReadBytes(Stream, ReadInt32(Stream));
  }
}

void TBinaryPropertyReader::DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc&,
                                                 bool) {
  const auto found = FProperties.find(Name);
  if (found == FProperties.end()) return;
  TMemoryStream data;
  // The stored bytes go into a fresh stream rewound to 0, so ReadData sees only this property.
  data.WriteBuffer(found->second.constData(), Integer(found->second.size()));
  data.SetPosition(0);
  ReadData(&data);
}

// ---- the component

TPrintDBGridX::TPrintDBGridX(TComponent* AOwner)
    : TComponent(AOwner),
      FCellParams(std::make_unique<TColCellParamsX>()),
      FPage(std::make_unique<TPageParams>()),
      FPageFooter(std::make_unique<TPageColontitle>()),
      FPageHeader(std::make_unique<TPageColontitle>()),
      FTitle(std::make_unique<TStringList>()) {}

TPrintDBGridX::~TPrintDBGridX() = default;

TStrings* TPrintDBGridX::AfterGridText() {
  // Created on first access; DefineProperties uses these getters, so defining the properties
  // creates both lists.
  if (!FAfterGridText) FAfterGridText = std::make_unique<TRichEditStrings>();
  return FAfterGridText.get();
}

TStrings* TPrintDBGridX::BeforeGridText() {
  if (!FBeforeGridText) FBeforeGridText = std::make_unique<TRichEditStrings>();
  return FBeforeGridText.get();
}

namespace {

// Rich text stays rich; plain strings arrive as plain text.
void CopyThroughStream(TStrings* Source, TStrings* Target) {
  TMemoryStream stream;
  Source->SaveToStream(&stream);
  stream.SetPosition(0);
  // The target loads whatever format the source saved, rich or plain.
  Target->LoadFromStream(&stream);
}

}  // namespace

void TPrintDBGridX::SetAfterGridText(TStrings* Value) { CopyThroughStream(Value, AfterGridText()); }

void TPrintDBGridX::SetBeforeGridText(TStrings* Value) { CopyThroughStream(Value, BeforeGridText()); }

void TPrintDBGridX::SetDBGridX(TDBGridX* Value) {
  if (Value == FDBGridX) return;
  // The old grid is unregistered and the new one registered, so Notification can clear FDBGridX
  // when that grid is destroyed.
  if (FDBGridX) FDBGridX->RemoveFreeNotification(this);
  FDBGridX = Value;
  if (FDBGridX) FDBGridX->FreeNotification(this);
}

void TPrintDBGridX::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Drops the pointer to a grid that is being destroyed.
  if (Operation == opRemove && AComponent == FDBGridX) FDBGridX = nullptr;
}

void TPrintDBGridX::SetUnits(TMeasureUnits Value) {
  if (Value == FUnits) return;
  FUnits = Value;
  // While loading, the stored margins are already in the new unit and are left as they are.
  if (ComponentState().Contains(csLoading)) return;
  // Converting to inches multiplies by 0.3937 (centimetres to inches), and the other way by 2.54;
  // for example a 2 cm margin becomes 0.7874 in.
  const double factor = Value == TMeasureUnits::Inches ? 0.3937 : 2.54;
  const auto convert = [factor](Currency Margin) { return Currency::FromDouble(Margin.ToDouble() * factor); };
  FPage->SetBottomMargin(convert(FPage->BottomMargin()));
  FPage->SetTopMargin(convert(FPage->TopMargin()));
  FPage->SetLeftMargin(convert(FPage->LeftMargin()));
  FPage->SetRightMargin(convert(FPage->RightMargin()));
}

void TPrintDBGridX::CreateSubstitutions() {
  // Each list is created only if missing; existing contents are kept.
  if (!FSubstitutionNames) FSubstitutionNames = std::make_unique<TStringList>();
  if (!FSubstitutionValues) FSubstitutionValues = std::make_unique<TStringList>();
}

void TPrintDBGridX::DefineProperties(TFiler* Filer) {
  // HasData is whether the list has any lines at the time of writing.
  const auto define = [Filer](const String& Name, TStrings* Text) {
    Filer->DefineBinaryProperty(
        Name, [Text](TStream* Stream) { Text->LoadFromStream(Stream); },
        [Text](TStream* Stream) { Text->SaveToStream(Stream); }, Text->Count() > 0);
  };
  define(QStringLiteral("BeforeGridText_Data"), BeforeGridText());
  define(QStringLiteral("AfterGridText_Data"), AfterGridText());
}

void TPrintDBGridX::WriteData(TStream* Stream) {
  TBinaryPropertyWriter writer(Stream);
  DefineProperties(&writer);
}

void TPrintDBGridX::ReadData(TStream* Stream) {
  TBinaryPropertyReader reader(Stream);
  // The reader has parsed the whole stream before csLoading is set, so a damaged stream raises
  // with the state untouched; during the read, SetUnits does not convert the margins.
  IncludeState(csLoading);
  // The loading state must not outlive the read, failed or not.
  TScopeGuard loaded([this] { ExcludeState(csLoading); });
  DefineProperties(&reader);
}

// ---- page macros

namespace {

const char* const MacroNames[] = {"&[Page]", "&[ShortDate]", "&[Date]", "&[LongDate]", "&[Time]", "&[Pages]"};
constexpr Integer PageMacro = 0, PagesMacro = 5;

// Whether Text holds Macro, in any letter case, not escaped by a '&' before it.
bool HoldsMacro(const String& Text, const String& Macro) {
  // Each match is found without regard to case; a match with '&' before it is skipped and the
  // search goes on after it. For example "&&[Pages]" gives false, while "&&[Pages] &[pages]" gives
  // true.
  for (qsizetype at = Text.indexOf(Macro, 0, Qt::CaseInsensitive); at >= 0;
       at = Text.indexOf(Macro, at + Macro.size(), Qt::CaseInsensitive))
    if (at == 0 || Text[at - 1] != QLatin1Char('&')) return true;
  return false;
}

}  // namespace

void TPrintDBGridX::ComputeMacroValues(Integer PageCount) const {
  // All the date and time values come from one clock reading, so they agree with one another; the
  // page value starts at "1".
  const TDateTime now = TClock::Current().Now();
  FMacroValues = {QStringLiteral("1"), DateToStr(now), DateToStr(now), FormatDateTime(LongDateFormat, now),
                  TimeToStr(now), QString::number(PageCount)};
}

void TPrintDBGridX::SetPageMacroValue(Integer Page) const {
  // Values are computed on first use with a page count of 1.
  if (FMacroValues.empty()) ComputeMacroValues(1);
  FMacroValues[PageMacro] = QString::number(Page);
}

String TPrintDBGridX::ExpandPageMacros(const String& Text) const {
  if (FMacroValues.empty()) ComputeMacroValues(1);
  // During a run, every expansion takes the current page number from the run.
  if (FRun) SetPageMacroValue(FRun->PageNumber());
  String result = Text;
  for (Integer m = 0; m < Integer(std::size(MacroNames)); ++m) {
    const String macro = QString::fromLatin1(MacroNames[m]);
    qsizetype at = result.indexOf(macro, 0, Qt::CaseInsensitive);
    while (at >= 0) {
      // A match with '&' before it is rewritten in the spelling of MacroNames, and that '&' stays
      // in the text.
      const bool escaped = at > 0 && result[at - 1] == QLatin1Char('&');
      const String& insert = escaped ? macro : FMacroValues[size_t(m)];
      result.replace(at, macro.size(), insert);
      // The search goes on after the inserted text, so a value is never expanded again. For
      // example, with page 3 of 10, "&[Page] of &[Pages]" becomes "3 of 10"; "&[Page]" is not part
      // of "&[Pages]", so the two do not clash.
      at = result.indexOf(macro, at + insert.size(), Qt::CaseInsensitive);
    }
  }
  return result;
}

bool TPrintDBGridX::UsesPageCountMacro() const {
  const String pages = QString::fromLatin1(MacroNames[PagesMacro]);
  // Only the header and footer texts are checked, not the title or the rich texts.
  for (const TPageColontitle* part : {FPageHeader.get(), FPageFooter.get()})
    for (const TStrings* text : {part->LeftText(), part->CenterText(), part->RightText()})
      if (HoldsMacro(text->Text(), pages)) return true;
  return false;
}

// ---- setup and preview

bool TPrintDBGridX::ShowSetupDialog() {
  // Created once, owned by Application, and reused on every later call.
  if (!PrintSetupDialog) PrintSetupDialog = new TfPrnDBGridXSetupDialog(Application);
  TfPrnDBGridXSetupDialog* d = PrintSetupDialog;
  d->seUpMargin->SetText(FloatToStr(FPage->TopMargin().ToDouble()));
  d->seLowMargin->SetText(FloatToStr(FPage->BottomMargin().ToDouble()));
  d->seLeftMargin->SetText(FloatToStr(FPage->LeftMargin().ToDouble()));
  d->seRightMargin->SetText(FloatToStr(FPage->RightMargin().ToDouble()));
  d->cbFitWidthToPage->SetChecked(FOptions.Contains(pghFitGridToPageWidth));
  d->ePrintFont->SetText(FPrintFontName);
  d->cbAutoStretch->SetChecked(FOptions.Contains(pghRowAutoStretch));
  d->cbColored->SetChecked(FOptions.Contains(pghColored));
  d->rgFitingType->SetItemIndex(FOptions.Contains(pghFitingByColWidths) ? 1 : 0);
  d->cbOptimalColWidths->SetChecked(FOptions.Contains(pghOptimalColWidths));
  // Any result other than OK leaves every setting as it was.
  if (d->ShowModal() != mrOk) return false;

  // Every margin is read before any is stored, so a bad one leaves all four as they were.
  const auto margin = [](TEdit* Edit) { return Currency::FromDouble(double(StrToFloat(Edit->Text()))); };
  const Currency top = margin(d->seUpMargin), bottom = margin(d->seLowMargin), left = margin(d->seLeftMargin),
                 right = margin(d->seRightMargin);
  FPage->SetTopMargin(top);
  FPage->SetBottomMargin(bottom);
  FPage->SetLeftMargin(left);
  FPage->SetRightMargin(right);
  const auto option = [this](TPrintDBGridXOption Option, bool On) {
    if (On) FOptions.Include(Option);
    else FOptions.Exclude(Option);
  };
  option(pghFitGridToPageWidth, d->cbFitWidthToPage->Checked());
  option(pghRowAutoStretch, d->cbAutoStretch->Checked());
  option(pghColored, d->cbColored->Checked());
  // Item index 1 of the radio group stands for fitting by column widths.
  option(pghFitingByColWidths, d->rgFitingType->ItemIndex() == 1);
  option(pghOptimalColWidths, d->cbOptimalColWidths->Checked());
  FPrintFontName = d->ePrintFont->Text();
  return true;
}

void TPrintDBGridX::SetupAndPreview() {
  // The preview runs only after the dialog has been closed with OK.
  if (ShowSetupDialog()) Preview();
}

void TPrintDBGridX::Preview() {
  // Creates the shared preview form if it does not exist yet.
  TPrinterPreview* preview = SharedPrinterPreview();
  // Refused before the preview's pending handler and component are touched: they belong to
  // the run that is recording, which hands them to the box when it ends.
  CheckNotBusy(preview);
  if (OnPrinterSetupDialog) preview->SetSetupHandler(OnPrinterSetupDialog);
  else preview->SetSetupHandler([this](TObject*) { SetupAndPreview(); });
  preview->SetPendingPrintComponent(this);
  PrintTo(preview);
}

void TPrintDBGridX::CheckNotBusy(TVirtualPrinter* Printer) const {
  // A printer in the middle of a document (the shared preview recording another component's
  // run) would start again under that run and free the page it still draws on.
  if (FRun || Printer->GetPrinting()) throw EInvalidOperation(QStringLiteral("正在打印，请稍候"));
}

void TPrintDBGridX::PrintTo(TVirtualPrinter* Printer) {
  CheckNotBusy(Printer);
  // The run lives on this stack frame, so FRun is valid only while Execute runs.
  TGridPrintRun run(this, Printer);
  FRun = &run;
  // The component must not keep pointing at a finished run, failed or not.
  TScopeGuard finished([this] { FRun = nullptr; });
  // Execute may raise; the guard still clears FRun.
  run.Execute();
}
