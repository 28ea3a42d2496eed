/*
 * Names code points of the icon font as compile-time constants and declares the two functions that
 * turn one into something to show. One gives text for a widget that already uses the icon font;
 * the other gives a ready QIcon in a chosen colour and size, which needs the theme for its zoom
 * factor. A constant is just a number and shows its picture when drawn in that font.
 */
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The forward declaration is enough because the theme is taken by reference here.
class Theme;

// Glyphs of the bundled Material Icons font, by code point.
namespace icons {

// The values lie in Unicode's private use area (0xe000 to 0xf8ff), where the font alone decides
// what is drawn: in another font the same value shows a different glyph or none. A char16_t holds
// one UTF-16 code unit, and glyph makes its string from a single one, so a code point above 0xffff
// does not fit this list. The names are kept in alphabetical order.
inline constexpr char16_t abc = 0xeb94;
inline constexpr char16_t add = 0xe145;
inline constexpr char16_t arrowBack = 0xe5c4;
inline constexpr char16_t arrowDownward = 0xe5db;
inline constexpr char16_t arrowForward = 0xe5c8;
inline constexpr char16_t arrowUpward = 0xe5d8;
inline constexpr char16_t autoAwesome = 0xe65f;
inline constexpr char16_t bugReport = 0xe868;
inline constexpr char16_t build = 0xe869;
inline constexpr char16_t callMade = 0xe0b2;
inline constexpr char16_t check = 0xe5ca;
inline constexpr char16_t chevronRight = 0xe5cc;
inline constexpr char16_t close = 0xe5cd;
inline constexpr char16_t code = 0xe86f;
inline constexpr char16_t commandKey = 0xeae7;
inline constexpr char16_t contentCopy = 0xe14d;
inline constexpr char16_t contentCut = 0xe14e;
inline constexpr char16_t contentPaste = 0xe14f;
inline constexpr char16_t createNewFolder = 0xe2cc;
inline constexpr char16_t dataObject = 0xead3;
inline constexpr char16_t deleteOutline = 0xe92e;
inline constexpr char16_t description = 0xe873;
inline constexpr char16_t edit = 0xe3c9;
inline constexpr char16_t editNote = 0xe745;
inline constexpr char16_t errorOutline = 0xe001;
inline constexpr char16_t expandMore = 0xe5cf;
inline constexpr char16_t fiberManualRecord = 0xe061;
inline constexpr char16_t fileOpen = 0xeaf3;
inline constexpr char16_t findReplace = 0xe881;
inline constexpr char16_t folder = 0xe2c7;
inline constexpr char16_t folderOpen = 0xe2c8;
inline constexpr char16_t functions = 0xe24a;
inline constexpr char16_t home = 0xe88a;
inline constexpr char16_t info = 0xe88e;
inline constexpr char16_t insertDriveFile = 0xe24d;
inline constexpr char16_t key = 0xe73c;
inline constexpr char16_t label = 0xe892;
inline constexpr char16_t lock = 0xe897;
inline constexpr char16_t moving = 0xe501;
inline constexpr char16_t noteAdd = 0xe89c;
inline constexpr char16_t notes = 0xe26c;
inline constexpr char16_t playArrow = 0xe037;
inline constexpr char16_t playCircle = 0xe1c4;
inline constexpr char16_t redo = 0xe15a;
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t save = 0xe161;
inline constexpr char16_t science = 0xea4b;
inline constexpr char16_t search = 0xe8b6;
inline constexpr char16_t selectAll = 0xe162;
inline constexpr char16_t stop = 0xe047;
inline constexpr char16_t swapHoriz = 0xe8d4;
inline constexpr char16_t terminal = 0xeb8e;
inline constexpr char16_t undo = 0xe166;
inline constexpr char16_t unfoldLess = 0xe5d6;
inline constexpr char16_t zoomIn = 0xe8ff;
inline constexpr char16_t zoomOut = 0xe900;

// The glyph as a one-character string, for labels set in Theme::iconFont.
QString glyph(char16_t codePoint);

// The glyph drawn in the given colour on a transparent square of
// logicalSize × logicalSize at the theme's zoom factor.
QIcon icon(const Theme &theme, char16_t codePoint, const QColor &color, double logicalSize);

} // namespace icons
