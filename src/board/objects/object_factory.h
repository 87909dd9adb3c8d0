// Makes an empty drawing object from its type code.
#pragma once

#include <memory>

#include "board/objects/wb_object.h"

// Null for an unknown type. A picture comes without a file manager.
std::unique_ptr<CWBObject> CreateObjectByType(uint32_t id, WBObjectType type);
