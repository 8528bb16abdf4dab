"""The file formats that an installation registers, written out independently
of the program's own table, and what each extension should end up with."""

# Row, extensions ("ext" or "ext>suffix" when the ProgID suffix differs),
# icon ("F" the file's own, "0"/"9"/"8" the viewer's icon of that index),
# group.
ROWS = [
    (0, "ani", "F", "image"),
    (1, "b3d", "0", "image"),
    (2, "bmp dib>bmp", "0", "image"),
    (3, "clp", "0", "image"),
    (4, "crw cr2 cr3", "0", "image"),
    (5, "cur", "F", "image"),
    (6, "dcm acr>dcm ima>dcm", "0", "image"),
    (7, "dcx", "0", "image"),
    (8, "dds", "0", "image"),
    (9, "djvu iw44>djvu", "0", "image"),
    (10, "dxf", "0", "image"),
    (11, "ecw", "0", "image"),
    (12, "emf", "0", "image"),
    (13, "eps ps>eps", "0", "image"),
    (14, "exr", "0", "image"),
    (15, "g3", "0", "image"),
    (16, "gif", "0", "image"),
    (17, "hdp jxr>hdp wdp>hdp", "0", "image"),
    (18, "heic", "0", "image"),
    (19, "ico", "F", "image"),
    (20, "iff lbm>iff", "0", "image"),
    (21, "jls", "0", "image"),
    (22, "jp2 jpc>jp2 j2k>jp2", "0", "image"),
    (23, "jpg jpeg>jpg jpe>jpg", "0", "image"),
    (24, "jpm", "0", "image"),
    (25, "mng jng", "0", "image"),
    (26, "pbm", "0", "image"),
    (27, "pcd", "0", "image"),
    (28, "pcx", "0", "image"),
    (29, "pgm", "0", "image"),
    (30, "png", "0", "image"),
    (31, "ppm", "0", "image"),
    (32, "psd", "0", "image"),
    (33, "psp", "0", "image"),
    (34, "ras sun>ras", "0", "image"),
    (35, "raw", "0", "image"),
    (36, "rle", "0", "image"),
    (37, "sff", "0", "image"),
    (38, "sgi rgb>sgi", "0", "image"),
    (39, "sid", "0", "image"),
    (40, "tga", "0", "image"),
    (41, "tif tiff>tif", "0", "image"),
    (42, "wbmp", "0", "image"),
    (43, "webp", "0", "image"),
    (44, "wmf", "0", "image"),
    (45, "xbm", "0", "image"),
    (46, "xpm", "0", "image"),
    (47, "swf flv", "0", "other"),
    (48, "ttf", "0", "other"),
    (49, "asf", "9", "other"),
    (50, "avi", "9", "other"),
    (51, "mpg mpe mpeg>mpg", "9", "other"),
    (52, "mov", "9", "other"),
    (53, "wmv", "9", "other"),
    (54, "aif", "8", "other"),
    (55, "mid rmi", "8", "other"),
    (56, "mp3", "8", "other"),
    (57, "ogg", "8", "other"),
    (58, "au snd>au", "8", "other"),
    (59, "wav", "8", "other"),
    (60, "wma", "8", "other"),
]

IMAGE_ROWS = 47


class Extension:
    def __init__(self, row, ext, suffix, icon, image):
        self.row = row
        self.ext = ext
        self.suffix = suffix
        self.icon = icon
        self.image = image

    @property
    def prog_id(self):
        return "Glimmora." + self.suffix

    def icon_value(self, viewer):
        return "%1" if self.icon == "F" else "%s,%s" % (viewer, self.icon)


def extensions():
    out = []
    for row, exts, icon, group in ROWS:
        for item in exts.split():
            ext, _, suffix = item.partition(">")
            out.append(Extension(row, ext, suffix or ext, icon, group == "image"))
    return out


EXTENSIONS = extensions()
assert len(ROWS) == 61 and len(EXTENSIONS) == 84
assert len({e.suffix for e in EXTENSIONS}) == 67
