// Data sources pass the data set's events to their links; links keep their own window
// of rows inside the data set's buffer window.
#include "platform/db/DB.h"
#include "platform/db/StillListed.h"
#include <algorithm>

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

// Event handlers are cleared first so that nothing raised while detaching from the data set and
// the links reaches them; the loop removes links from the back until the list is empty.
TDataSource::~TDataSource() {
  OnStateChange = nullptr;
  OnDataChange = nullptr;
  SetDataSet(nullptr);
  while (!FDataLinks.empty()) RemoveDataLink(FDataLinks.back());
}

// The old data set stops sending free notifications and drops this source before the new one
// registers it, so a data set never holds two entries for the same source.
void TDataSource::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  if (FDataSet) {
    FDataSet->RemoveFreeNotification(this);
    FDataSet->RemoveDataSource(this);
  }
  if (Value) {
    Value->AddDataSource(this);
    Value->FreeNotification(this);
  }
}

void TDataSource::SetEnabled(bool Value) {
  FEnabled = Value;
  UpdateState();
}

void TDataSource::Edit() {
  if (FAutoEdit && FState == dsBrowse && FDataSet) FDataSet->Edit();
}

// Because SetDataSet asks the data set for FreeNotification, its destruction arrives here as
// opRemove, and the source lets go of it.
void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) SetDataSet(nullptr);
}

void TDataSource::UpdateState() {
  // A disabled source, or one with no data set, reports dsInactive whatever the data set's own
  // state.
  const TDataSetState state = FEnabled && FDataSet ? FDataSet->State() : dsInactive;
  if (state == FState) return;
  const TDataSetState prior = FState;
  FState = state;
  // Links hear the new state before the source's own handlers, and during destruction only the
  // links are told.
  NotifyLinks(deUpdateState, 0);
  if (ComponentState().Contains(csDestroying)) return;
  if (OnStateChange) OnStateChange(this);
  // Leaving dsInactive means data has become available, so OnDataChange fires once with no field.
  if (prior == dsInactive && OnDataChange) OnDataChange(this, nullptr);
}

void TDataSource::DataEvent(TDataEvent Event, intptr_t Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  // While inactive, every event except a state update is dropped before reaching links or
  // handlers.
  if (FState == dsInactive) return;
  NotifyLinks(Event, Info);
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      // Info is read as a field pointer only for deFieldChange; the other events pass a null
      // field.
      if (OnDataChange) OnDataChange(this, Event == deFieldChange ? reinterpret_cast<TField*>(Info) : nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default:
      break;
  }
}

void TDataSource::NotifyLinks(TDataEvent Event, intptr_t Info) {
  // A link's handler may free other links of this source (a control dropping a helper list
  // when its data set closes).
  ForEachStillListed(FDataLinks, [&](TDataLink* Link) { Link->DataEvent(Event, Info); });
}

void TDataSource::AddDataLink(TDataLink* Link) {
  FDataLinks.push_back(Link);
  Link->FDataSource = this;
  // A new link can change how many buffers the data set needs, and UpdateState lets the link pick
  // up the source's current state at once.
  if (FDataSet) FDataSet->UpdateBufferCount();
  Link->UpdateState();
}

void TDataSource::RemoveDataLink(TDataLink* Link) {
  // FDataSource is cleared before UpdateState so the link sees dsInactive, deactivates and resets
  // FFirstRecord to 0.
  Link->FDataSource = nullptr;
  FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), Link), FDataLinks.end());
  Link->UpdateState();
  if (FDataSet) FDataSet->UpdateBufferCount();
}

// ---------------------------------------------------------------------------------------

TDataLink::~TDataLink() {
  // No notifications to a link that is half destroyed.
  FActive = false;
  FEditing = false;
  if (FDataSource) {
    // The link is erased directly instead of through RemoveDataLink, which would call UpdateState
    // on this link; the data set then recounts its buffers without it.
    TDataSource* source = FDataSource;
    FDataSource = nullptr;
    source->FDataLinks.erase(std::remove(source->FDataLinks.begin(), source->FDataLinks.end(), this),
                             source->FDataLinks.end());
    if (source->FDataSet) source->FDataSet->UpdateBufferCount();
  }
}

void TDataLink::SetDataSource(TDataSource* Value) {
  if (Value == FDataSource) return;
  if (FDataSourceFixed) DatabaseError(QStringLiteral("Operation not allowed: the data source is fixed"));
  if (FDataSource) FDataSource->RemoveDataLink(this);
  if (Value) Value->AddDataLink(this);
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

void TDataLink::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  UpdateState();
}

void TDataLink::UpdateState() {
  const TDataSetState state = FDataSource ? FDataSource->State() : dsInactive;
  SetActive(state != dsInactive);
  // Editing requires an edit state of the source and a link that is not read-only.
  SetEditing(InEditModes(state) && !FReadOnly);
}

void TDataLink::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  // On activation the window is fitted around the active record; on deactivation it restarts at
  // row 0.
  if (Value) UpdateRange();
  else FFirstRecord = 0;
  ActiveChanged();
}

void TDataLink::SetEditing(bool Value) {
  if (Value == FEditing) return;
  FEditing = Value;
  EditingChanged();
}

// Clamps FFirstRecord so the active record lies within the link's rows. Example: active 7,
// FBufferCount 3, WindowRows 10 gives lowest 5 and highest min(7,7)=7, so a FFirstRecord of 0
// becomes 5 (rows 5 to 7). DataSet() must be non-null.
void TDataLink::KeepActiveInWindow(Integer WindowRows) {
  const TDataSet* ds = DataSet();
  const Integer lowest = std::max(0, ds->FActiveRecord - FBufferCount + 1);
  const Integer highest = std::max(lowest, std::min(WindowRows - FBufferCount, ds->FActiveRecord));
  FFirstRecord = std::clamp(FFirstRecord, lowest, highest);
}

void TDataLink::UpdateRange() {
  TDataSet* ds = DataSet();
  if (!ds) return;
  KeepActiveInWindow(ds->FBufferCount);
  ds->UpdateBufferCount();
}

Integer TDataLink::ActiveRecord() const {
  TDataSet* ds = DataSet();
  if (!ds || !FActive || FDataSource->State() == dsSetKey) return 0;
  // Converts to a link-relative index, e.g. data set row 7 with FFirstRecord 5 gives 2;
  // SetActiveRecord does the reverse.
  return ds->FActiveRecord - FFirstRecord;
}

void TDataLink::SetActiveRecord(Integer Value) {
  TDataSet* ds = DataSet();
  if (ds && FActive && FDataSource->State() != dsSetKey) ds->FActiveRecord = Value + FFirstRecord;
}

void TDataLink::SetBufferCount(Integer Value) {
  if (Value < 1) Value = 1;
  if (Value == FBufferCount) return;
  FBufferCount = Value;
  if (FActive) UpdateRange();
}

Integer TDataLink::RecordCount() const {
  TDataSet* ds = DataSet();
  if (!ds || !FActive) return 0;
  // Example: 10 records, FFirstRecord 5, FBufferCount 3 gives 3; a FFirstRecord past the end gives
  // 0.
  return std::clamp(ds->FRecordCount - FFirstRecord, 0, FBufferCount);
}

bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource) FDataSource->Edit();
  // Returns FEditing, which changes only when a state event reaches this link.
  return FEditing;
}

void TDataLink::UpdateRecord() {
  FUpdating = true;
  // The guard clears FUpdating even if UpdateData exits early, and while it is set, the link's own
  // writes do not echo back as RecordChanged.
  TScopeGuard updated([this] { FUpdating = false; });
  UpdateData();
}

Integer TDataLink::MoveBy(Integer Distance) {
  TDataSet* ds = DataSet();
  return ds ? ds->MoveBy(Distance) : 0;
}

void TDataLink::DataEvent(TDataEvent Event, intptr_t Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!FActive) return;
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
      if (!FUpdating) RecordChanged(reinterpret_cast<TField*>(Info));
      break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: {
      Integer count = 0;
      if (FDataSource->State() != dsSetKey) {
        const Integer active = DataSet()->FActiveRecord;
        // Info is how far the data set shifted its buffer. Example: first 0, Info 0, FBufferCount
        // 3, active 5 gives last 2 and count 3, so the window moves to rows 3 to 5; with first 4
        // and active 1, count is -3 and the window starts at 1.
        const Integer first = FFirstRecord + Integer(Info);
        const Integer last = first + FBufferCount - 1;
        if (active > last) count = active - last;
        else if (active < first) count = active - first;
        FFirstRecord = std::max(0, first + count);
      }
      if (Event == deDataSetChange) DataSetChanged();
      else if (Event == deDataSetScroll) DataSetScrolled(count);
      else LayoutChanged();
      break;
    }
    case deUpdateRecord:
      UpdateRecord();
      break;
    case deCheckBrowseMode:
      CheckBrowseMode();
      break;
    case deFocusControl:
      // Here Info is the address of a field pointer, not the field itself.
      FocusControl(*reinterpret_cast<TField**>(Info));
      break;
    case deDisabledStateChange:
      // A non-zero Info refits the window; zero resets it to row 0.
      if (Info) UpdateRange();
      else FFirstRecord = 0;
      break;
    default:
      break;
  }
}
