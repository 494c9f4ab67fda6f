/*
 * Gives the document's commands their numbers, as compile-time constants that several sources can
 * include. The values are distinct and ascend with gaps, so a new id needs a number not yet taken
 * here.
 */
#pragma once
// Command ids of the companion's document.
#include "platform/core/Types.h"

constexpr UINT ID_NO_MENU_ENTRY = 32772;
constexpr UINT ID_PROJECT_SIZE = 32775;
constexpr UINT ID_PLUMO_UNDO = 32820;
constexpr UINT ID_PLUMO_REDO = 32821;
constexpr UINT ID_EXPORT_DXF = 32836;
constexpr UINT ID_IMPORT_DXF = 32837;
constexpr UINT ID_EXPORT_SVG = 32839;
constexpr UINT ID_SHOW_INTERSECTIONS = 32841;
constexpr UINT ID_SHOW_CONTOUR_DATABASE = 32843;
constexpr UINT ID_RESET_ALL = 32848;
constexpr UINT ID_PLUMO_PASTE = 32853;
constexpr UINT ID_GET_GEAR = 32860;
constexpr UINT ID_REPLACE_GEAR = 32862;
constexpr UINT ID_JOIN_CONTOURS = 32863;
constexpr UINT ID_WELD = 32864;
constexpr UINT ID_SUBTRACT = 32866;
constexpr UINT ID_INTERSECT = 32867;
constexpr UINT ID_GROUP = 32868;
constexpr UINT ID_UNGROUP = 32869;
constexpr UINT ID_EXPORT_STL = 32877;
constexpr UINT ID_IMPORT_PHOTO = 32878;
constexpr UINT ID_DEBUG_TEST = 32879;
constexpr UINT ID_IMPORT_STL = 32881;
constexpr UINT ID_LASER_HOLES = 32882;
// These two lie far above the rest: a range test from 32772 to 32882 takes in paste but misses
// them.
constexpr UINT ID_PLUMO_COPY = 57634;
constexpr UINT ID_PLUMO_CUT = 57635;
