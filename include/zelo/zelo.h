// Everything that a host of ZELO.dll compiles against. The binary layout of all of it is fixed.
#pragma once

#include "zelo/document_converter.h"
#include "zelo/file_service.h"
#include "zelo/host_context.h"
#include "zelo/module.h"
#include "zelo/screen_paint.h"
#include "zelo/session_service.h"
#include "zelo/whiteboard.h"
