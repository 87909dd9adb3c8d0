// Makes the tool for a tool id.
#pragma once

#include "board/tools/wb_tool.h"
#include "classlib/call_scope.h"

// Neither attached nor begun yet. Null for an id without a tool.
DeferredPtr<CWBTool> MakeTool(WBToolId id);
