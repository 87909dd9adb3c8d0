# Checks the built DLL from outside, without running it. Takes -DOBJDUMP, -DDLL and -DARCH.
cmake_minimum_required(VERSION 3.25)

# All of these ship with Windows. So does msimg32, which only the host may bring in.
set(allowed_imports advapi32 comctl32 comdlg32 gdi32 gdiplus imm32 kernel32 msvcrt ole32 oleaut32 shell32
    shlwapi user32)

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)

set(format_i686 pei-i386)
set(format_x86_64 pei-x86-64)
if(NOT headers MATCHES "file format ${format_${ARCH}}\n")
    message(SEND_ERROR "${DLL} is not built for ${ARCH}")
endif()

if(NOT headers MATCHES "Export Address Table[ \t]+00000001\n" OR
   NOT headers MATCHES "Name Pointer. Table\n\t. +0. VQDll\n\n")
    message(SEND_ERROR "${DLL} must export VQDll, undecorated, and nothing else")
endif()

string(TOLOWER "${headers}" headers)
string(REGEX MATCHALL "dll name: [^\n]+" imports "${headers}")
list(TRANSFORM imports REPLACE "dll name: (.*)\\.dll" "\\1")
if(NOT kernel32 IN_LIST imports)
    message(SEND_ERROR "The imports of ${DLL} could not be read")
endif()
list(REMOVE_ITEM imports ${allowed_imports})
if(imports)
    message(SEND_ERROR "${DLL} may not import ${imports}")
endif()
