# The icon's two hand-drawn XPM drawings, and ImageMagick, which makes every picture of them.
find_program(SIE_IMAGEMAGICK NAMES magick convert-im6.q16 convert REQUIRED
             DOC "ImageMagick's magick or convert, which draws the icons from the XPM drawings")
set(SIE_ICON_DRAWING_16 ${PROJECT_SOURCE_DIR}/resources/settings-ini-editor-16.xpm)
set(SIE_ICON_DRAWING_32 ${PROJECT_SOURCE_DIR}/resources/settings-ini-editor-32.xpm)
