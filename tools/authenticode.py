"""Authenticode signing of a Windows program with osslsigncode: SHA-256
digests, the certificate and key from a PKCS#12 file, its password from the
environment variable GLIMMORA_SIGN_PASSWORD (handed over through a pipe, so
that it never shows on a command line; none when the variable is not set), and an RFC 3161 time stamp when a
time-stamp server is given."""
import os
import subprocess

PASSWORD_VARIABLE = "GLIMMORA_SIGN_PASSWORD"


class SigningError(Exception):
    pass


def sign(source, target, pkcs12, timestamp_url=None, description="Glimmora Setup"):
    """Writes a signed copy of source to target; raises SigningError with
    osslsigncode's own words when it fails."""
    if os.path.exists(target):
        os.unlink(target)
    command = ["osslsigncode", "sign", "-pkcs12", pkcs12, "-h", "sha256", "-n", description,
               "-in", source, "-out", target]
    if timestamp_url:
        command += ["-ts", timestamp_url]
    password = os.environ.get(PASSWORD_VARIABLE)
    if password is None:
        done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT)
    else:
        read_end, write_end = os.pipe()
        try:
            command += ["-readpass", "/dev/fd/%d" % read_end]
            # A password longer than the pipe's buffer (64 KiB) would block here.
            os.write(write_end, password.encode("utf-8"))
            os.close(write_end)
            write_end = None
            done = subprocess.run(command, pass_fds=(read_end,), stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
    if done.returncode != 0 or not os.path.exists(target):
        if os.path.exists(target):
            os.unlink(target)
        raise SigningError("osslsigncode could not sign %s:\n%s"
                           % (source, done.stdout.decode("utf-8", "replace").strip()))


def pkcs12_problem(pkcs12):
    """Why the PKCS#12 file cannot be opened with the password of
    GLIMMORA_SIGN_PASSWORD (None when it can), found before anything is
    built. Files with the older algorithms that OpenSSL 3 keeps in its
    legacy provider are tried with it as well, as osslsigncode does."""
    variable = PASSWORD_VARIABLE if PASSWORD_VARIABLE in os.environ else None
    source = "env:" + variable if variable else "pass:"
    reason = "openssl failed"
    for extra in ([], ["-legacy"]):
        done = subprocess.run(["openssl", "pkcs12", "-in", pkcs12, "-noout", "-passin", source] + extra,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if done.returncode == 0:
            return None
        lines = done.stdout.decode("utf-8", "replace").strip().splitlines()
        if lines and not extra:
            reason = lines[0]
    return "%s cannot be opened with the password in %s (%s)" % (pkcs12, PASSWORD_VARIABLE, reason)
