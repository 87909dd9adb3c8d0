// GDI+, behind the headers that it needs first.
#pragma once

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
