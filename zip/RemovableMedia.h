#pragma once
// What the archive components need to know of the medium a file lies on: whether the mount
// holding it is a removable device (a spanned set asks for its disks there), how much room
// it has left, and the label its file system carries. Tests install a view of their own (a
// folder standing for a small removable disk).
#include "platform/rtl/Types.h"

class TRemovableMedia {
public:
  virtual ~TRemovableMedia() = default;
  // Whether the mount holding Path is on a device the system marks removable.
  virtual bool IsRemovable(const String& Path) const;
  // Bytes free for a file written beside Path; 0 when unknown.
  virtual Int64 FreeSpace(const String& Path) const;
  // The file-system label of the mount holding Path; empty when it carries none.
  virtual String Label(const String& Path) const;

  // The view in use: the system's unless another was installed.
  static const TRemovableMedia& Current();
  // Installs Value (not owned; nullptr restores the system's) and returns the previous one.
  static const TRemovableMedia* Install(const TRemovableMedia* Value);
};

// Whether a disk label names part Disk (1-based) of a set: its first 11 characters end in the
// number's three digits, as "PKBACK# 002" names the second disk.
bool LabelNamesDisk(const String& Label, Integer Disk);
