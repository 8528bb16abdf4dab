"""Copies of the built setup that carry another payload archive, for tests of
damaged and hostile archives."""
import io
import os
import shutil
import zipfile

import pefile

import harness
from product_texts import IDR_PAYLOAD_ZIP


def payload_of(setup_path):
    """The bytes of resource "ZIP" 1974 of a setup executable."""
    pe = pefile.PE(setup_path)
    try:
        for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if entry.name is not None and str(entry.name) == "ZIP":
                for item in entry.directory.entries:
                    if item.id == IDR_PAYLOAD_ZIP:
                        data = item.directory.entries[0].data.struct
                        image = pe.get_memory_mapped_image()
                        return bytes(image[data.OffsetToData:data.OffsetToData + data.Size])
    finally:
        pe.close()
    raise AssertionError("no resource ZIP 1974 in " + setup_path)


def make_setup(prefix, name, archive_bytes):
    """A copy of the setup in the scenario folder whose payload is archive_bytes;
    returns its Linux path."""
    copy = os.path.join(prefix.root, name + ".exe")
    shutil.copyfile(harness.SETUP, copy)
    data = os.path.join(prefix.root, name + ".zip")
    with open(data, "wb") as f:
        f.write(archive_bytes)
    tool = os.path.join(harness.TEST_BIN, "replace_resource.exe")
    status = prefix.wine(tool, harness.windows_path_of(copy), "ZIP", str(IDR_PAYLOAD_ZIP),
                         harness.windows_path_of(data))
    assert status == 0, "replace_resource failed with %d" % status
    assert payload_of(copy) == archive_bytes
    return copy


def with_flipped_byte(archive, member):
    """The archive with one byte in the middle of a member's compressed data
    inverted."""
    info = zipfile.ZipFile(io.BytesIO(archive)).getinfo(member)
    header = archive[info.header_offset:info.header_offset + 30]
    name_len = int.from_bytes(header[26:28], "little")
    extra_len = int.from_bytes(header[28:30], "little")
    spot = info.header_offset + 30 + name_len + extra_len + info.compress_size // 2
    damaged = bytearray(archive)
    damaged[spot] ^= 0xFF
    return bytes(damaged)


def archive_of(members):
    """A small archive of (name, bytes) pairs, names taken exactly as given."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in members:
            info = zipfile.ZipInfo(name, date_time=(2020, 10, 20, 10, 59, 22))
            info.compress_type = zipfile.ZIP_STORED if name.endswith("/") else zipfile.ZIP_DEFLATED
            z.writestr(info, data)
    return out.getvalue()
