"""Another user's files, and links to them planted in an installation, for
the tests of links (Unix symbolic links, which Wine passes on as folders and
files, stand in for junctions and symbolic links)."""
import os

PLUGIN_NAMES = ["Video.dll", "Icons.dll", "Slideshow.exe", "Effects.dll", "Paint.dll", "RegionCapture.dll",
                "Tools.dll", "Jpg_transform.dll", "Metadata.dll"]


def other_users_folder(p, name, files, read_only=()):
    """A folder of another user's with files of the given names; returns
    its Linux path and what it holds."""
    folder = os.path.join(p.path, "drive_c", "users", "Other", name)
    os.makedirs(folder, exist_ok=True)
    for file in files:
        with open(os.path.join(folder, file), "wb") as f:
            f.write(("%s of the other user\r\n" % file).encode())
        if file in read_only:
            os.chmod(os.path.join(folder, file), 0o444)
    return folder, contents_of(folder)


def contents_of(folder):
    found = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            found[name] = f.read()
    return found


def link(target, at):
    """Replaces the file or folder at at by a symbolic link to target."""
    if os.path.isdir(at) and not os.path.islink(at):
        for name in os.listdir(at):
            os.remove(os.path.join(at, name))
        os.rmdir(at)
    elif os.path.lexists(at):
        os.remove(at)
    os.symlink(target, at)
