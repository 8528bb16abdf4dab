"""A small release of the viewer made by the tests, and tools/build-release
run on it: a folder and a ZIP of the same files, other bytes than the
stand-ins' (texts of their own, a viewer with another window title, a
release gm_uninstall.exe that must be replaced), each file and folder with
a time of its own, every other one on an odd second, and members beyond
the setup's list.

The time zone is pinned here for every test that uses a release (and for
the builds and Wine processes they start): a folder's times are read in
local time, and the setup installs DOS times as local times. The zone has
no summer time, so that an installed file's time does not depend on the
season in which the tests run."""
import hashlib
import http.server
import io
import os
import shutil
import struct
import subprocess
import sys
import threading
import time
import zipfile

import pefile

import harness
from product_texts import IDR_PAYLOAD_ZIP, IDR_WHATS_NEW_TXT

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = harness.SOURCE or os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
sys.path.insert(0, os.path.join(SOURCE, "tests", "product"))
import archive_form  # noqa: E402
import make_payload  # noqa: E402

# UTC+1 all year. SUMMER_ZONE is the same in winter and an hour ahead in
# summer: a ZIP made there has DOS times that differ only for summer times.
TIME_ZONE = "WAT-1"
SUMMER_ZONE = "CET-1CEST,M3.5.0,M10.5.0/3"
os.environ["TZ"] = TIME_ZONE
time.tzset()

BUILD_RELEASE = os.path.join(SOURCE, "tools", "build-release")
ARCH = os.environ.get("GLIMMORA_ARCH", "i686")
# The 32-bit stand-ins of the product tree: a release carries 32-bit programs
# whichever build of the setup runs the tests.
PRODUCT_TREE = os.path.dirname(os.environ.get("GLIMMORA_PRODUCT") or harness.SETUP)
STANDINS = os.path.join(PRODUCT_TREE, "payload", "bin")

DESIGNED = [name for name, _ in make_payload.MEMBERS]
EXTRAS = ["Extras/", "Extras/Lösung.txt", "Plugins/Zusatz.dll"]
NAMES = DESIGNED + EXTRAS
VIEWER_TITLE = ("Glimmora - ".encode("utf-16-le"), "Testlauf - ".encode("utf-16-le"))
RELEASE_UNINSTALLER = b"MZ this is the release's own uninstaller, which the build replaces"
NOTES_LIMIT = 10240 - 2   # the what's new page's buffer less the byte-order mark and the zero


def member_time(index):
    """A time of its own for each member, in nanoseconds since 1970: every
    other one on an odd second, some with a fraction of a second, nine days
    apart, so that they spread over a year, summer time included."""
    base = (int(time.mktime((2024, 1, 9, 7, 8, 9, 0, 0, -1))) + index * (9 * 86400 + 3 * 3600 + 61))
    return base * 10 ** 9 + (600000000, 0, 250000000)[index % 3]


def dos_time(nanoseconds):
    """The DOS time that a file of this modification time gets: whole
    seconds, an odd second rounded up to the next even one (as Info-ZIP's
    zip writes it), in local time."""
    seconds = nanoseconds // 10 ** 9
    return time.localtime(seconds + seconds % 2)[:6]


def in_summer(date_time):
    """Whether a local time (of TIME_ZONE) falls in SUMMER_ZONE's summer."""
    seconds = time.mktime(date_time + (0, 0, -1))
    os.environ["TZ"] = SUMMER_ZONE
    time.tzset()
    try:
        return time.localtime(seconds).tm_isdst > 0
    finally:
        os.environ["TZ"] = TIME_ZONE
        time.tzset()


def standin_bytes(name):
    with open(os.path.join(STANDINS, name), "rb") as f:
        return f.read()


def file_data(name, source):
    kind = source.partition(":")[0]
    standin = {"slideshow": "Slideshow.exe", "icons": "Icons.dll", "plugin": "PlugIn.dll"}
    if kind == "viewer":
        data = standin_bytes("glimmora32.exe")
        assert VIEWER_TITLE[0] in data
        return data.replace(*VIEWER_TITLE)
    if kind == "uninstaller":
        return RELEASE_UNINSTALLER
    if kind in standin:
        return standin_bytes(standin[kind])
    text = "Testausgabe von %s: Größe, Übersicht, Maß.\r\n" % name
    return (text * (7 + len(name))).encode("cp1252")


def make_release(folder):
    """Writes the release into folder; returns {name: (data or None, DOS
    date_time)} of what the setup must carry, but for the data of
    gm_uninstall.exe: the setup carries ours with the time of the release's."""
    members = list(make_payload.MEMBERS) + [("Extras/", make_payload.FOLDER),
                                            ("Extras/Lösung.txt", "text"), ("Plugins/Zusatz.dll", "plugin")]
    expected = {}
    exact = {}
    for index, (name, source) in enumerate(members):
        path = os.path.join(folder, name)
        if source == make_payload.FOLDER:
            os.makedirs(path, exist_ok=True)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        data = file_data(name, source)
        with open(path, "wb") as f:
            f.write(data)
        exact[name] = member_time(index)
        os.utime(path, ns=(exact[name],) * 2)
        expected[name] = (data, dos_time(exact[name]))
    # A folder takes the time of its newest member, as the build gives a
    # folder that a ZIP leaves out.
    for name in [n for n, source in members if source == make_payload.FOLDER]:
        exact[name] = max(t for n, t in exact.items() if n.startswith(name))
        os.utime(os.path.join(folder, name), ns=(exact[name],) * 2)
        expected[name] = (None, dos_time(exact[name]))
    odd = {name for name, t in exact.items() if t // 10 ** 9 % 2}
    assert any(n.endswith("/") for n in odd) and any(not n.endswith("/") for n in odd), odd
    return expected


def fresh_release(root):
    """An empty root with the release in a folder of it (a name with a
    blank): (that folder, what the setup must carry)."""
    shutil.rmtree(root, ignore_errors=True)
    folder = os.path.join(root, "Glimmora 4.56")
    return folder, make_release(folder)


class Unseekable(io.RawIOBase):
    """A file that zipfile cannot seek in, so that it writes data descriptors."""

    def __init__(self, raw):
        self.raw = raw

    def writable(self):
        return True

    def write(self, data):
        return self.raw.write(data)


FILETIME_1970 = 116444736000000000   # 100 ns units from 1601 to 1970


def make_zip(folder, path):
    """The release folder as a ZIP of a common tool's kind: members in
    reverse order, data descriptors, names flagged UTF-8, some files stored,
    only one folder member ("Help/"), DOS times with odd seconds rounded
    down, and each member's exact time in an extended timestamp (0x5455) or
    an NTFS field (0x000a), by turns."""
    names = []
    for base, dirs, files in os.walk(folder):
        rel = os.path.relpath(base, folder).replace(os.sep, "/")
        prefix = "" if rel == "." else rel + "/"
        names += [prefix + d + "/" for d in dirs] + [prefix + f for f in files]
    with open(path, "wb") as raw, zipfile.ZipFile(Unseekable(raw), "w") as archive:
        for index, name in enumerate(sorted(names, reverse=True)):
            if name.endswith("/") and name != "Help/":
                continue
            full = os.path.join(folder, name)
            info = zipfile.ZipInfo.from_file(full, name)
            nanoseconds = os.stat(full).st_mtime_ns
            if index % 2:
                info.extra = struct.pack("<HHBl", 0x5455, 5, 1, nanoseconds // 10 ** 9)
            else:
                ticks = nanoseconds // 100 + FILETIME_1970
                info.extra = struct.pack("<HHIHHQQQ", 0x000A, 32, 0, 1, 24, ticks, ticks, ticks)
            if name.endswith("/"):
                archive.writestr(info, b"")
                continue
            info.compress_type = zipfile.ZIP_STORED if name.endswith(".png") else zipfile.ZIP_DEFLATED
            with open(full, "rb") as f:
                archive.writestr(info, f.read(), compresslevel=1)
    check = zipfile.ZipFile(path)
    assert all(i.flag_bits & 0x8 for i in check.infolist()), "data descriptors"
    assert all(i.extra for i in check.infolist()), "extra fields"
    assert check.getinfo("Extras/Lösung.txt").flag_bits & 0x800, "UTF-8 name"


def make_info_zip(folder, path, *options, zone=SUMMER_ZONE):
    """The release folder as Info-ZIP's zip -r makes it (with options) in
    the time zone zone: every folder a member, the folders' own time stamps
    kept, names in UTF-8 without the UTF-8 flag, and each member's exact
    time in an extended timestamp unless -X is given."""
    if os.path.exists(path):
        os.remove(path)   # zip would add to it
    subprocess.run(["zip", "-q", "-r"] + list(options) + [os.path.abspath(path), "."], cwd=folder,
                   env=dict(os.environ, TZ=zone), check=True, stdin=subprocess.DEVNULL)


def build_release(build_root, *args, password=None):
    """Runs tools/build-release with its trees below build_root (and the
    signing password in its variable, when one is given); returns the exit
    code and everything it printed."""
    env = dict(os.environ, GLIMMORA_BUILD_ROOT=build_root)
    env.pop("GLIMMORA_SIGN_PASSWORD", None)
    if password is not None:
        env["GLIMMORA_SIGN_PASSWORD"] = password
    done = subprocess.run([BUILD_RELEASE] + list(args), env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return done.returncode, done.stdout.decode("utf-8", "replace")


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def payload_of(path):
    """The archive and the notes (resources "ZIP" 1974 and "TXT" 217)."""
    pe = pefile.PE(path)
    return (bytes(archive_form.resource(pe, "ZIP", IDR_PAYLOAD_ZIP)),
            bytes(archive_form.resource(pe, "TXT", IDR_WHATS_NEW_TXT)))


def make_certificate(folder, password):
    """A throwaway self-signed code-signing certificate: (PEM certificate,
    PKCS#12 file with the key, protected by password)."""
    key, cert, p12 = (os.path.join(folder, n) for n in ("key.pem", "cert.pem", "sign.p12"))
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "2", "-subj", "/CN=Glimmora Test Signing",
                    "-addext", "extendedKeyUsage=codeSigning"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["openssl", "pkcs12", "-export", "-inkey", key, "-in", cert, "-out", p12,
                    "-passout", "env:GLIMMORA_TEST_P12_PASSWORD"],
                   check=True, env=dict(os.environ, GLIMMORA_TEST_P12_PASSWORD=password))
    return cert, p12


def verify_signature(path, cert, timestamp_cert=None):
    """osslsigncode's verdict on path's signature against cert (and its time
    stamp against timestamp_cert): (accepted, output)."""
    command = ["osslsigncode", "verify", "-CAfile", cert, "-in", path]
    if timestamp_cert:
        command += ["-TSA-CAfile", timestamp_cert]
    done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return done.returncode == 0, done.stdout.decode("utf-8", "replace")


TSA_CONFIG = """[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
serial = {folder}/serial
crypto_device = builtin
signer_cert = {folder}/tsa.pem
signer_key = {folder}/tsa-key.pem
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
"""


class TimestampAuthority:
    """An RFC 3161 time-stamp server on this machine (openssl ts behind an
    HTTP server on a free port), for signing with --timestamp-url without
    the network. Use as a context manager; url and cert name the server and
    its certificate."""

    def __init__(self, folder):
        os.makedirs(folder, exist_ok=True)
        self.folder = folder
        self.cert = os.path.join(folder, "tsa.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                        os.path.join(folder, "tsa-key.pem"), "-out", self.cert, "-days", "2",
                        "-subj", "/CN=Glimmora Test Time Stamps", "-addext", "extendedKeyUsage=critical,timeStamping"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(folder, "serial"), "w") as f:
            f.write("01\n")
        self.config = os.path.join(folder, "tsa.cnf")
        with open(self.config, "w") as f:
            f.write(TSA_CONFIG.format(folder=folder))
        self.requests = 0
        authority = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                query = self.rfile.read(int(self.headers["Content-Length"]))
                self.send_reply(authority.reply(query))

            def send_reply(self, data):
                self.send_response(200 if data else 500)
                self.send_header("Content-Type", "application/timestamp-reply")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]

    def reply(self, query):
        self.requests += 1
        query_file = os.path.join(self.folder, "query-%d.tsq" % self.requests)
        reply_file = os.path.join(self.folder, "reply-%d.tsr" % self.requests)
        with open(query_file, "wb") as f:
            f.write(query)
        done = subprocess.run(["openssl", "ts", "-reply", "-queryfile", query_file, "-config", self.config,
                               "-out", reply_file], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if done.returncode != 0:
            return b""
        with open(reply_file, "rb") as f:
            return f.read()

    def __enter__(self):
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        return self

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()
