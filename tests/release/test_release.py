#!/usr/bin/env python3
"""Checks of the shipped Windows programs (scripts/release-win32.sh), read
back from the files themselves: the size ceiling, the version resource, the
application manifest, stripping and time stamps, an Authenticode signature
made and verified with a throw-away authority, byte-for-byte reproducibility,
and the release installer run under Wine beside the tested one.

    ZX_RELEASE_BIN=build-release-win32/bin \\
    ZX_RELEASE_TWIN_BIN=/other/folder/bin \\      (a second release build)
    ZX_TESTED_BIN=build-win32/bin \\               (the tested build, for Wine)
    ZX_WINE_PREFIX=build-win32/wine-prefix \\
    python3 -m unittest tests/release/test_release.py

A check whose inputs are not given is skipped with the reason.
"""
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

import pefile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BIN = os.environ.get("ZX_RELEASE_BIN", "")
TWIN_BIN = os.environ.get("ZX_RELEASE_TWIN_BIN", "")
TESTED_BIN = os.environ.get("ZX_TESTED_BIN", "")
WINE_PREFIX = os.environ.get("ZX_WINE_PREFIX", "")
PROGRAMS = ("installer.exe", "engine-cli.exe")
PRODUCT_NAME = "Zorvix视频转换器"

# Measured on the release build: installer.exe with its windows, the UI
# framework, its drawing libraries and its skin 3,493,888 bytes, engine-cli.exe
# 1,117,696 (32-bit). The ceilings leave about a fifth for
# ordinary growth and catch a debug build, an unstripped one or an
# accidental library the day it happens; raise them knowingly, with the new
# measurement, when a library is meant to join.
SIZE_CEILING = {"installer.exe": 4096 * 1024, "engine-cli.exe": 1280 * 1024}
SIZE_TARGET = 4 * 1024 * 1024

SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10 and 11
}
RT_MANIFEST = 24


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        match = re.search(r"project\(\w+ VERSION (\d+)\.(\d+)\.(\d+)", f.read())
    return tuple(int(n) for n in match.groups())


def program(name, folder=None):
    return os.path.join(folder or BIN, name)


def need_release(test):
    return unittest.skipUnless(BIN, "ZX_RELEASE_BIN does not name a release build")(test)


def version_strings(pe):
    strings = {}
    for info in getattr(pe, "FileInfo", None) or []:
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                for key, value in table.entries.items():
                    strings[key.decode()] = value.decode("utf-8")
    return strings


def manifest_of(pe):
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != RT_MANIFEST:
            continue
        for ident in kind.directory.entries:
            for lang in ident.directory.entries:
                data = lang.data.struct
                return ident.id, pe.get_data(data.OffsetToData, data.Size)
    return None, None


class Release(unittest.TestCase):
    @need_release
    def test_programs_are_within_their_size_ceilings(self):
        for name in PROGRAMS:
            size = os.path.getsize(program(name))
            with self.subTest(program=name, size=size):
                self.assertLessEqual(size, SIZE_CEILING[name])
                self.assertLessEqual(size, SIZE_TARGET)

    @need_release
    def test_programs_are_stripped_and_carry_no_time_stamp(self):
        for name in PROGRAMS:
            pe = pefile.PE(program(name), fast_load=True)
            with self.subTest(program=name):
                self.assertEqual(pe.FILE_HEADER.PointerToSymbolTable, 0, "symbol table left in")
                self.assertEqual(pe.FILE_HEADER.TimeDateStamp, 0, "link time stamp")
                sections = [s.Name.rstrip(b"\0").decode() for s in pe.sections]
                self.assertFalse([s for s in sections if s.startswith((".debug", "/"))], sections)

    @need_release
    def test_the_installer_opens_no_console_window_and_the_command_line_tool_keeps_its_console(self):
        # IMAGE_SUBSYSTEM_WINDOWS_GUI (2) and IMAGE_SUBSYSTEM_WINDOWS_CUI (3).
        for name, subsystem in (("installer.exe", 2), ("engine-cli.exe", 3)):
            with self.subTest(program=name):
                self.assertEqual(pefile.PE(program(name), fast_load=True).OPTIONAL_HEADER.Subsystem, subsystem)

    @need_release
    def test_version_resource_names_the_product_and_the_project_version(self):
        major, minor, patch = project_version()
        text = f"{major}.{minor}.{patch}"
        for name in PROGRAMS:
            pe = pefile.PE(program(name))
            strings = version_strings(pe)
            fixed = pe.VS_FIXEDFILEINFO[0]
            with self.subTest(program=name):
                self.assertEqual(strings.get("ProductName"), PRODUCT_NAME)
                self.assertEqual(strings.get("OriginalFilename"), name)
                self.assertEqual(strings.get("FileVersion"), text)
                self.assertEqual(strings.get("ProductVersion"), text)
                for key in ("CompanyName", "FileDescription", "LegalCopyright"):
                    self.assertTrue(strings.get(key), key)
                self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS),
                                 ((major << 16) | minor, patch << 16))
                self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS),
                                 ((major << 16) | minor, patch << 16))

    @need_release
    def test_manifest_runs_as_invoker_on_windows_7_to_11(self):
        ns = {
            "v1": "urn:schemas-microsoft-com:asm.v1",
            "v3": "urn:schemas-microsoft-com:asm.v3",
            "compat": "urn:schemas-microsoft-com:compatibility.v1",
            "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
            "ws2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
        }
        for name in PROGRAMS:
            pe = pefile.PE(program(name))
            ident, data = manifest_of(pe)
            with self.subTest(program=name):
                self.assertEqual(ident, 1, "the loader reads manifest 1 of a program")
                root = ET.fromstring(data)
                levels = root.findall(".//v3:requestedExecutionLevel", ns)
                self.assertEqual([e.get("level") for e in levels], ["asInvoker"])
                self.assertEqual({e.get("Id") for e in root.findall(".//compat:supportedOS", ns)}, SUPPORTED_OS)
                self.assertEqual(root.findtext(".//ws2016:longPathAware", namespaces=ns), "true")
                self.assertEqual(root.findtext(".//ws2005:dpiAware", namespaces=ns), "false")
                controls = [a for a in root.findall(".//v1:dependentAssembly/v1:assemblyIdentity", ns)
                            if a.get("name") == "Microsoft.Windows.Common-Controls"]
                self.assertEqual([a.get("version") for a in controls], ["6.0.0.0"])

    @unittest.skipUnless(BIN and TWIN_BIN, "ZX_RELEASE_TWIN_BIN does not name a second release build")
    def test_two_builds_of_one_commit_give_the_same_bytes(self):
        for name in PROGRAMS:
            with self.subTest(program=name):
                with open(program(name), "rb") as a, open(program(name, TWIN_BIN), "rb") as b:
                    first, second = a.read(), b.read()
                differing = next((i for i, (x, y) in enumerate(zip(first, second)) if x != y), None)
                self.assertEqual(len(first), len(second))
                self.assertIsNone(differing, f"first difference at byte {differing}")


def run(args, **kwargs):
    return subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, text=True, **kwargs)


class Signing(unittest.TestCase):
    """A throw-away authority and code-signing certificate, made here, stand
    in for the vendor's."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="zx-release-sign.")
        w = lambda name: os.path.join(cls.work, name)
        with open(w("leaf.ext"), "w") as f:
            f.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=codeSigning\n")
        steps = [
            ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", w("ca.key"), "-out", w("ca.pem"),
             "-days", "2", "-subj", "/CN=Throw-away test signing authority",
             "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"],
            ["openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", w("leaf.key"), "-out", w("leaf.csr"),
             "-subj", "/CN=Test vendor code signing"],
            ["openssl", "x509", "-req", "-in", w("leaf.csr"), "-CA", w("ca.pem"), "-CAkey", w("ca.key"),
             "-CAcreateserial", "-days", "2", "-extfile", w("leaf.ext"), "-out", w("leaf.pem")],
            ["openssl", "pkcs12", "-export", "-inkey", w("leaf.key"), "-in", w("leaf.pem"), "-certfile", w("ca.pem"),
             "-out", w("vendor.p12"), "-passout", "pass:secret 口令"],
        ]
        for step in steps:
            result = run(step)
            if result.returncode != 0:
                raise RuntimeError(f"{' '.join(step)} failed: {result.stderr}")
        cls.ca = w("ca.pem")
        cls.p12 = w("vendor.p12")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def sign(self, path, password="secret 口令"):
        env = dict(os.environ, ZX_SIGN_PKCS12=self.p12, ZX_SIGN_PASSWORD=password)
        env.pop("ZX_SIGN_TIMESTAMP_URL", None)
        return run([os.path.join(ROOT, "scripts", "sign-win32.sh"), path], env=env)

    def verify(self, path):
        return run(["osslsigncode", "verify", "-CAfile", self.ca, "-in", path])

    def copy_of(self, name):
        path = os.path.join(self.work, name)
        shutil.copyfile(program(name), path)
        return path

    @need_release
    def test_signed_program_verifies_against_its_authority_and_a_changed_byte_does_not(self):
        path = self.copy_of("installer.exe")
        self.assertNotEqual(self.verify(path).returncode, 0, "an unsigned program must not verify")
        signed = self.sign(path)
        self.assertEqual(signed.returncode, 0, signed.stderr)
        verified = self.verify(path)
        self.assertEqual(verified.returncode, 0, verified.stdout + verified.stderr)
        self.assertIn("Test vendor code signing", verified.stdout)
        # One byte of the code changed after signing: the digest no longer matches.
        pe = pefile.PE(path, fast_load=True)
        offset = pe.sections[0].PointerToRawData + 100
        pe.close()
        with open(path, "r+b") as f:
            f.seek(offset)
            byte = f.read(1)
            f.seek(offset)
            f.write(bytes([byte[0] ^ 0x01]))
        tampered = self.verify(path)
        self.assertNotEqual(tampered.returncode, 0, tampered.stdout)

    @need_release
    def test_a_wrong_password_signs_nothing_and_says_so(self):
        path = self.copy_of("engine-cli.exe")
        with open(path, "rb") as f:
            before = f.read()
        signed = self.sign(path, password="wrong")
        self.assertNotEqual(signed.returncode, 0)
        self.assertIn("signing", signed.stderr)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), before, "the program must be left as it was")


def wine_loader(path):
    machine = pefile.PE(path, fast_load=True).FILE_HEADER.Machine
    return ("win64", "/usr/lib/wine/wine64") if machine == 0x8664 else ("win32", "/usr/lib/wine/wine")


class UnderWine(unittest.TestCase):
    @unittest.skipUnless(BIN and TESTED_BIN and WINE_PREFIX,
                         "ZX_TESTED_BIN and ZX_WINE_PREFIX do not name the tested build and its Wine prefix")
    def test_release_installer_behaves_as_the_tested_one(self):
        arch, loader = wine_loader(program("installer.exe"))
        self.assertEqual(wine_loader(program("installer.exe", TESTED_BIN)), (arch, loader))
        try:
            subprocess.run([loader, "--version"], capture_output=True, check=True)
        except OSError as e:
            self.skipTest(f"this machine cannot run {arch} Wine: {e.strerror}")
        env = dict(os.environ, WINEPREFIX=os.path.abspath(WINE_PREFIX), WINEARCH=arch, WINELOADER=loader,
                   WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe,winedbg.exe=d", DISPLAY="")
        try:
            outcomes = []
            for folder in (TESTED_BIN, BIN):
                result = subprocess.run([loader, os.path.abspath(program("installer.exe", folder)),
                                         "-downloadtype=3", "-ischecknet"],
                                        env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
                errors = result.stderr.decode("utf-8", "replace")
                outcomes.append((result.returncode, "installer: no display" in errors))
            self.assertEqual(outcomes[0], (1, True), "the tested installer without a window host")
            self.assertEqual(outcomes[1], outcomes[0])
        finally:
            subprocess.run(["wineserver", "-k"], env=env, capture_output=True)


if __name__ == "__main__":
    unittest.main()
