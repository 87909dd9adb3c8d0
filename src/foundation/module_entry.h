// The four entry functions that the module's export hands to a host.
#pragma once

#include <span>

#include "zelo/module.h"

// From now on the entry functions serve `components`, which must last as long as the module.
HRESULT FillModuleEntryTable(ModuleEntryTable* table, std::span<const ComponentClassEntry> components);
