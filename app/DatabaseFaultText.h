#pragma once
// The clerk's words for why the payroll database cannot be used, in place of the database
// engine's own (English, technical) text.
#include "platform/rtl/Types.h"

// The reason for what the engine said, for the kinds of fault it names; any other message
// gives Otherwise, or the message itself when Otherwise is empty.
String DatabaseFaultText(const String& EngineMessage, const String& Otherwise = String());
