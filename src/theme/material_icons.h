#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

// Glyphs of the bundled Material Icons font, by codepoint. Icons are always drawn by codepoint: the font
// also turns Latin words into icons by ligature, so a name drawn as text would not be reliable.
enum class MaterialIcon : char16_t {
    // window and title bar
    appMark = 0xEA4A, // head with gears
    visibility = 0xE8F4,
    visibilityOff = 0xE8F5,
    helpOutline = 0xE8FD,
    settings = 0xE8B8,
    minimize = 0xE15B, // a centred minus sign
    cropSquare = 0xE3C6,
    filterNone = 0xE3E0, // two overlapping squares
    close = 0xE5CD,
    // general
    search = 0xE8B6,
    add = 0xE145,
    addCircleOutline = 0xE148,
    check = 0xE5CA,
    checkCircle = 0xE86C,
    undo = 0xE166,
    sort = 0xE164,
    filterList = 0xE152,
    dragIndicator = 0xE945,
    expandMore = 0xE5CF,
    arrowForward = 0xE5C8,
    keyboardReturn = 0xE31B,
    infoOutline = 0xE88F,
    errorOutline = 0xE001,
    tag = 0xE9EF,
    highlight = 0xE25F,
    swapHoriz = 0xE8D4,
    palette = 0xE40A,
    menuBook = 0xEA19,
    // notes and folders
    article = 0xEF42,
    description = 0xE873,
    note = 0xE06F,
    editNote = 0xE745,
    star = 0xE838,
    starOutline = 0xF06F,
    pushPin = 0xF10D,
    // The font has the filled pin only: this is drawn as the outline of pushPin (no glyph of its own; a lone
    // surrogate code, which no font maps).
    pushPinOutline = 0xD800,
    deleteIcon = 0xE872,
    deleteOutline = 0xE92E,
    deleteForever = 0xE92B,
    restore = 0xE8B3,
    contentCopy = 0xE14D,
    copyAll = 0xE2EC,
    edit = 0xE3C9,
    lock = 0xE897,
    lockOpen = 0xE898,
    lockOutline = 0xE899,
    key = 0xE73C,
    folder = 0xE2C7,
    folderOpen = 0xE2C8,
    folderSpecial = 0xE617,
    workOutline = 0xE943,
    lightbulbOutline = 0xE90F,
    code = 0xE86F,
    rocketLaunch = 0xEB9B,
    book = 0xE865,
    personOutline = 0xE7FF,
    // editor
    formatBold = 0xE238,
    formatItalic = 0xE23F,
    title = 0xE264,
    formatListBulleted = 0xE241,
    checkBox = 0xE834,
    checkBoxOutlineBlank = 0xE835,
    formatQuote = 0xE244,
    link = 0xE157,
    image = 0xE3F4,
    addPhotoAlternate = 0xE43E,
    uploadFile = 0xE9FC,
    history = 0xE889,
    fileUpload = 0xE2C6,
    share = 0xE80D,
    html = 0xEB7E,
    insertDriveFile = 0xE24D,
    zoomIn = 0xE8FF,
    zoomOut = 0xE900,
    // settings, help and export
    viewCompact = 0xE42B,
    viewAgenda = 0xE8E9,
    viewHeadline = 0xE8EE,
    autoAwesomeMosaic = 0xE660,
    language = 0xE894,
    publicIcon = 0xE80B, // globe
    storage = 0xE1DB,
    usb = 0xE1E0,
    launch = 0xE895,
    openInNew = 0xE89E,
    upload = 0xF09B,
    download = 0xF090,
    darkMode = 0xE51C,
    lightMode = 0xE518,
    archive = 0xE149,
};

class MaterialIcons final {
public:
    MaterialIcons() = delete;

    // The icon font at `pixelSize` (glyphs fill their em square, so the size is the icon's size).
    static QFont font(int pixelSize);
    // Draws `icon` centred in `rect`, `pixelSize` pixels tall.
    static void paint(QPainter& painter, const QRectF& rect, MaterialIcon icon, int pixelSize,
                      const QColor& color);
    static QPixmap pixmap(MaterialIcon icon, int pixelSize, const QColor& color,
                          qreal devicePixelRatio = 1.0);
    static QIcon icon(MaterialIcon icon, int pixelSize, const QColor& color);
    static QString text(MaterialIcon icon) { return QString(QChar(static_cast<char16_t>(icon))); }
};
