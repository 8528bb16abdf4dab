"""Builds the setup from a real release of the viewer (tools/build-release).

    build-release --payload PATH [--notes FILE] [--pkcs12 FILE]
                  [--timestamp-url URL] [--installer-url URL] [--out DIR]
                  [--arch i686|x86_64]

PATH is the release folder or the release ZIP. Every problem of the release,
the notes and the signing options is named before anything is built, and
nothing is written when there is one. The setup is built in its own tree
(<build root>/release-tree/<arch>), with the release's files, this tree's
uninstaller and the notes, and written to DIR/glimmora-setup.exe (default
<build root>/release). --arch x86_64 builds the same sources for 64-bit
Windows, for tests on machines without 32-bit Wine; the product is i686.
With --installer-url, the package manager's manifest of the final file is
written into DIR/manifest (tools/package_manifest.py).
"""
import argparse
import hashlib
import os
import shutil
import subprocess
import sys

import authenticode
import make_payload
import package_manifest
import release_payload

ROOT = make_payload.SOURCE_ROOT
DEFAULT_NOTES = os.path.join(ROOT, "res", "whats_new.txt")
SETUP_NAME = "glimmora-setup.exe"
MANIFEST_FOLDER = "manifest"


def arguments():
    parser = argparse.ArgumentParser(prog="build-release", description=__doc__.split("\n\n")[0])
    parser.add_argument("--payload", required=True, metavar="PATH", help="release folder or ZIP file")
    parser.add_argument("--notes", metavar="FILE", help="what's new (UTF-8, or UTF-16 with byte-order mark)")
    parser.add_argument("--pkcs12", metavar="FILE", help="certificate and key; password in GLIMMORA_SIGN_PASSWORD")
    parser.add_argument("--timestamp-url", metavar="URL", help="RFC 3161 time-stamp server (with --pkcs12)")
    parser.add_argument("--installer-url", metavar="URL",
                        help="address of the published setup; writes the package manifest")
    parser.add_argument("--out", metavar="DIR", help="output folder (default: <build root>/release)")
    parser.add_argument("--arch", choices=("i686", "x86_64"), default="i686",
                        help="x86_64 only for tests on machines without 32-bit Wine")
    return parser.parse_args()


def check_inputs(args):
    """(release, notes resource, problems) with every problem of the inputs."""
    release = release_payload.read_release(args.payload)
    problems = list(release.problems)
    notes = None
    try:
        notes = make_payload.notes_resource(args.notes or DEFAULT_NOTES)
    except (ValueError, OSError) as e:
        problems.append("notes: %s" % e)
    if args.pkcs12 and not os.path.isfile(args.pkcs12):
        problems.append("the certificate file %s does not exist" % args.pkcs12)
    elif args.pkcs12:
        problem = authenticode.pkcs12_problem(args.pkcs12)
        if problem:
            problems.append(problem)
    if args.pkcs12 and not shutil.which("osslsigncode"):
        problems.append("osslsigncode is not installed (tools/install-deps installs it)")
    if args.timestamp_url and not args.pkcs12:
        problems.append("--timestamp-url needs --pkcs12")
    if args.installer_url is not None:
        problem = package_manifest.url_problem(args.installer_url)
        if problem:
            problems.append(problem)
    return release, notes, problems


def report_inputs(release):
    for line in release.notes:
        print("build-release: " + line)
    for line in release.warnings:
        print("build-release: warning: " + line)
    for line in release.changes:
        print("build-release: re-packed: " + line)


def build(tree, arch, target):
    if not os.path.exists(os.path.join(tree, "build.ninja")):
        subprocess.run(["cmake", "-S", ROOT, "-B", tree, "-G", "Ninja",
                        "-DCMAKE_TOOLCHAIN_FILE=%s/cmake/toolchain-%s-mingw.cmake" % (ROOT, arch),
                        "-DBUILD_TESTING=OFF", "-DGLIMMORA_RELEASE_PAYLOAD=ON"],
                       check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", tree, "--target", target], check=True)


def uninstaller_bytes(tree, args):
    """Our uninstaller, signed when a certificate is given."""
    built = os.path.join(tree, "payload", "bin", release_payload.UNINSTALLER)
    if args.pkcs12:
        signed = os.path.join(tree, "payload", "gm_uninstall.signed.exe")
        authenticode.sign(built, signed, args.pkcs12, args.timestamp_url, "Glimmora Uninstall")
        built = signed
    with open(built, "rb") as f:
        return f.read()


def print_table(table):
    print("%-40s %10s %10s  %s" % ("member", "size", "packed", "time"))
    for name, size, packed, date_time in table:
        print("%-40s %10d %10d  %04d-%02d-%02d %02d:%02d:%02d" % ((name, size, packed) + tuple(date_time)))


def main():
    args = arguments()
    base = os.environ.get("GLIMMORA_BUILD_ROOT") or os.path.join(ROOT, "build")
    tree = os.path.join(os.path.abspath(base), "release-tree", args.arch)
    out = os.path.abspath(args.out or os.path.join(base, "release"))

    release, notes, problems = check_inputs(args)
    report_inputs(release)
    if problems:
        print("build-release: refused, %d problem(s):" % len(problems), file=sys.stderr)
        for problem in problems:
            print("  - " + problem, file=sys.stderr)
        return 1

    try:
        # The uninstaller removes the release's extra members too, and a later
        # setup run recovers them after an interrupted run.
        generated = os.path.join(tree, "generated")
        os.makedirs(generated, exist_ok=True)
        make_payload.write_if_changed(os.path.join(generated, "installed_extras.inc"),
                                      release_payload.uninstaller_extras(release.members).encode("ascii"))
        build(tree, args.arch, "payload_uninstaller")
        uninstaller = uninstaller_bytes(tree, args)
        members = [(name, uninstaller if name == release_payload.UNINSTALLER else data, date_time)
                   for name, data, date_time in release.members]
        archive, table = make_payload.archive_bytes(members)
        payload_dir = os.path.join(tree, "payload")
        # Unchanged files keep their times, so that nothing is rebuilt for them.
        make_payload.write_if_changed(os.path.join(payload_dir, make_payload.ARCHIVE_NAME), archive)
        make_payload.write_if_changed(os.path.join(payload_dir, make_payload.NOTES_NAME), notes)
        build(tree, args.arch, "glimmora-setup")
        os.makedirs(out, exist_ok=True)
        setup = os.path.join(out, SETUP_NAME)
        partial = setup + ".part"
        if args.pkcs12:
            authenticode.sign(os.path.join(tree, SETUP_NAME), partial, args.pkcs12, args.timestamp_url)
        else:
            shutil.copyfile(os.path.join(tree, SETUP_NAME), partial)
        os.replace(partial, setup)
        # The manifest describes the final file, signature included.
        manifest_paths = []
        if args.installer_url is not None:
            manifest_paths = package_manifest.write_manifests(os.path.join(out, MANIFEST_FOLDER), setup,
                                                              args.installer_url)
    except subprocess.CalledProcessError as e:
        print("build-release: the build failed (%s)" % e, file=sys.stderr)
        return 1
    except authenticode.SigningError as e:
        print("build-release: %s" % e, file=sys.stderr)
        return 1
    except package_manifest.ManifestError as e:
        print("build-release: the manifest cannot be written (%s)" % e, file=sys.stderr)
        return 1

    print_table(table)
    if not args.pkcs12:
        print("build-release: the setup is unsigned (no --pkcs12 given)")
    with open(setup, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    print("build-release: %s (%s)" % (setup, args.arch))
    print("SHA-256 %s  %s" % (digest, SETUP_NAME))
    for path in manifest_paths:
        print("build-release: manifest %s" % path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
