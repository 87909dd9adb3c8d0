// Ids of the module's resources. Macros, because the resource compiler reads this file too.
#pragma once

#define IDI_HAND_STAMP 1000

#define IDC_PICK_WINDOW 141
#define IDC_THIN_CROSS 518
#define IDC_ERASER 519
#define IDC_SELECT_BAND 520
#define IDC_OPEN_HAND 4010
#define IDC_CLOSED_HAND 4011

#define IDD_FULL_SCREEN 1015
#define IDD_FILE_PICK 435
#define IDC_FILE_LIST 2001
#define IDC_FILE_NAME_LABEL 1034
#define IDC_FILE_NAME 6131
#define IDC_FILE_TYPE_LABEL 2006
#define IDC_FILE_TYPE 2004
#define IDC_FILE_SAVE 1028
