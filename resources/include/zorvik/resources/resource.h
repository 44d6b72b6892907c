#pragma once

// Identifiers of the program's commands and resources. The numbers are fixed: menus, toolbar,
// string table and message maps refer to them, and they are the program's stable names.

// Resources
#define IDD_ABOUTBOX 100
#define IDS_PROPSHT_CAPTION 102
#define IDD_PROPPAGE_PICTURE 103
#define IDD_PROPPAGE_DEFAULTS 104
#define IDR_MAINFRAME 128
#define IDR_ZORVIKTYPE 129
#define IDD_LSYSTEM 130
#define IDD_STEP 131
#define IDC_CURSOR_ZOOM_IN 133
#define IDC_CURSOR_MOVE 134
#define IDC_CURSOR_ZOOM_OUT 135

// Controls of the dialog templates
#define IDC_ATOM 1000
#define IDC_FSTRING 1001
#define IDC_XSTRING 1002
#define IDC_YSTRING 1003
#define IDC_ANGLE 1004
#define IDC_X0 1005
#define IDC_Y0 1006
#define IDC_SCALE 1007
#define IDC_START_ANGLE 1008
#define IDC_DEPTH 1009
#define IDC_STEP 1010
#define IDC_PAGE_ATOM 1011
#define IDC_PAGE_FSTRING 1012
#define IDC_PAGE_XSTRING 1013
#define IDC_PAGE_YSTRING 1014
#define IDC_PAGE_ANGLE 1015
#define IDC_PAGE_X0 1016
#define IDC_PAGE_Y0 1017
#define IDC_PAGE_SCALE 1018
#define IDC_PAGE_START_ANGLE 1019
#define IDC_PAGE_DEPTH 1020
#define IDC_MOVE_STEP 1021
#define IDC_ROTATE_STEP 1022
#define IDC_ZOOM_STEP 1023
#define IDC_SEGMENT_COUNT 1024
#define IDC_RULE_WARNING 1025
#define IDC_STEP_UNIT 1026

// The program's commands
#define ID_CREATE_LSYSTEM 32771
#define ID_MOVE_LEFT 32772
#define ID_MOVE_UP 32773
#define ID_MOVE_DOWN 32774
#define ID_MOVE_RIGHT 32775
#define ID_ZOOM_IN 32776
#define ID_ZOOM_OUT 32777
#define ID_DEPTH_UP 32778
#define ID_DEPTH_DOWN 32779
#define ID_ROTATE_LEFT 32780
#define ID_ROTATE_RIGHT 32781
#define ID_MODE_MOVE 32782
#define ID_MODE_ZOOM_IN 32783
#define ID_MODE_ZOOM_OUT 32784
#define ID_MODE_OFF 32785
#define ID_EXPORT_BMP 32786
#define ID_PROPERTIES 32787
#define ID_EXPORT_IMAGE 32788
#define ID_FILE_PAGE_SETUP 32789
#define ID_VIEW_FIT 32790
#define ID_VIEW_KEEP_FIT 32791
#define ID_NEW_SEED 32792
#define ID_FILE_NEW_TEXT 32793
#define ID_VIEW_TEXT_PANE 32794
// The examples of the file menu's submenu: ID_EXAMPLE_FIRST for the first, then one id each.
#define ID_EXAMPLE_FIRST 32800
#define ID_EXAMPLE_LAST 32899

// The framework's standard commands, strings and bars, which the framework itself handles.
#include "zorvik/framework/StandardIds.h"
