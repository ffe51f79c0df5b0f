#!/usr/bin/env python3
"""Installs a build folder into a temporary DESTDIR and checks what a Linux desktop would find.

Usage: test_install.py --build BUILD_DIR --source SOURCE_DIR --work SCRATCH_DIR

Needs cmake, desktop-file-validate, appstreamcli, appstream-util and Debian's python3-debian
(tools/setup.sh installs them).
"""

import argparse
import configparser
import glob
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

APP_ID = "org.example.tarnwick"
PREFIX = "/usr"
ICON_SIZES = [48, 64, 128, 256, 512]
ARGS = None


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


class Installed(unittest.TestCase):
    """One install for the whole class; each test reads a part of it."""

    @classmethod
    def setUpClass(cls):
        cls.work = os.path.abspath(ARGS.work)
        shutil.rmtree(cls.work, ignore_errors=True)
        os.makedirs(cls.work)
        cls.stage = os.path.join(cls.work, "stage")
        cls.manifest = os.path.join(cls.work, "install_manifest.txt")
        # A folder that was there before the install, which the uninstall must leave.
        os.makedirs(cls.stage + PREFIX + "/share/man")
        env = dict(os.environ, DESTDIR=cls.stage)
        r = run(["bash", os.path.join(ARGS.source, "tools/linux/install.sh"), ARGS.build, PREFIX],
                env=env)
        if r.returncode != 0:
            raise AssertionError("install.sh failed:\n" + r.stdout + r.stderr)
        # CMake writes the list of installed files beside the build; keep this run's copy.
        shutil.copyfile(os.path.join(ARGS.build, "install_manifest.txt"), cls.manifest)
        cls.root = cls.stage + PREFIX

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def test_everything_lands_under_the_prefix_inside_destdir(self):
        with open(self.manifest, encoding="utf-8") as f:
            files = [line.strip() for line in f if line.strip()]
        self.assertGreater(len(files), 700)
        # CMake lists the files as the prefix names them; DESTDIR only stages them.
        for f in files:
            self.assertTrue(f.startswith(PREFIX + "/"), f)
            self.assertTrue(os.path.lexists(self.stage + f), f)
        for rel in ["bin/tarnwick", "share/tarnwick/settings.json",
                    "share/man/man6/tarnwick.6.gz", "share/doc/tarnwick/changelog.gz"]:
            self.assertTrue(os.path.isfile(self.path(rel)), rel)
        self.assertTrue(os.access(self.path("bin/tarnwick"), os.X_OK))
        names = open(os.path.join(ARGS.source, "tools/assets/manifest.txt")).read().split("\n")
        for name in filter(None, names):
            self.assertTrue(os.path.isfile(self.path("share/tarnwick/assets", name)), name)

    def test_desktop_entry_passes_the_validator_and_says_what_a_menu_needs(self):
        entry = self.path("share/applications", APP_ID + ".desktop")
        r = run(["desktop-file-validate", entry])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertNotIn("error", (r.stdout + r.stderr).lower())
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(entry, encoding="utf-8")
        d = parser["Desktop Entry"]
        self.assertEqual(d["Type"], "Application")
        self.assertEqual(d["Name"], "Tarnwick")
        self.assertEqual(d["Exec"], "tarnwick")
        self.assertEqual(d["Icon"], APP_ID)
        self.assertEqual(d["Categories"], "Game;Education;KidsGame;")
        # The window's class (X11) and app id (Wayland) tie the window to this entry.
        self.assertEqual(d["StartupWMClass"], APP_ID)
        self.assertIn("alphabet;", d["Keywords"])
        self.assertTrue(d["Comment"])

    def test_icons_are_in_the_hicolor_theme_at_every_size(self):
        for size in ICON_SIZES:
            png = self.path("share/icons/hicolor/%dx%d/apps" % (size, size), APP_ID + ".png")
            self.assertEqual(png_size(png), (size, size), png)
        svg = self.path("share/icons/hicolor/scalable/apps", APP_ID + ".svg")
        root = ET.parse(svg).getroot()
        self.assertEqual(root.tag, "{http://www.w3.org/2000/svg}svg")
        self.assertEqual(root.get("viewBox"), "0 0 512 512")

    def test_metainfo_passes_both_validators_and_rates_the_game_for_children(self):
        meta = self.path("share/metainfo", APP_ID + ".metainfo.xml")
        r = run(["appstreamcli", "validate", "--pedantic", "--no-net", meta])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        # Errors, warnings and pedantic notes alike (E:, W:, P:); an I: line is information.
        self.assertEqual(re.findall(r"^[EWP]: .*$", r.stdout, flags=re.M), [], r.stdout)
        r = run(["appstream-util", "validate", "--nonet", meta])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        root = ET.parse(meta).getroot()
        licence = root.findtext("project_license")
        self.assertTrue(licence.startswith("MIT AND "), licence)
        for spdx in ["Apache-2.0", "CC-BY-4.0", "OFL-1.1"]:
            self.assertIn(spdx, licence.split(" AND "))
        self.assertTrue(root.find("developer").get("id"))
        self.assertIn("@", root.findtext("update_contact"))
        urls = {u.get("type"): u.text for u in root.findall("url")}
        self.assertEqual(set(urls), {"homepage", "bugtracker", "vcs-browser"})
        # Every address comes from the one home setting.
        home = urls["homepage"].rstrip("/")
        for url in list(urls.values()) + [i.text for i in root.iter("image")]:
            self.assertTrue(url.startswith(home + "/"), url)
        self.assertEqual(root.findtext("update_contact").split("@")[1], home.split("//")[1])
        self.assertEqual(root.findtext("id"), APP_ID)
        self.assertEqual(root.find("launchable").text, APP_ID + ".desktop")
        self.assertTrue(root.findtext("summary"))
        self.assertGreaterEqual(len(root.findall("description/p")), 1)
        rating = {a.get("id"): a.text for a in root.findall("content_rating/content_attribute")}
        for attr in ["money-advertising", "money-purchasing", "social-info", "social-chat",
                     "social-location", "social-contacts"]:
            self.assertEqual(rating.get(attr), "none", attr)
        self.assertEqual(root.findtext("requires/internet"), "offline-only")
        # Every screenshot is one of the pictures in docs/.
        images = root.findall("screenshots/screenshot/image")
        self.assertGreaterEqual(len(images), 3)
        for image in images:
            url = image.text
            self.assertIn("/docs/", url)
            rel = url.split("/docs/", 1)[1]
            shot = os.path.join(ARGS.source, "docs", rel)
            self.assertTrue(os.path.isfile(shot), url)
            declared = (int(image.get("width")), int(image.get("height")))
            self.assertEqual(declared, png_size(shot), url)
        version = run([self.path("bin/tarnwick"), "--version"]).stdout.split()[-1]
        self.assertEqual(root.find("releases/release").get("version"), version)

    def test_copyright_is_machine_readable_and_names_files_that_exist(self):
        path = self.path("share/doc/tarnwick/copyright")
        # Debian's own parser, strict: a syntax slip or an undefined licence name fails it.
        r = run(["/usr/bin/python3", "-c", "import sys, debian.copyright as c; "
                 "c.Copyright(open(sys.argv[1]), strict=True)", path])
        self.assertEqual(r.returncode, 0, r.stderr)
        text = open(path, encoding="utf-8").read()
        paragraphs = [p for p in text.split("\n\n") if p.strip()]
        self.assertTrue(paragraphs[0].startswith("Format: https://www.debian.org/doc/"))
        files = [re.search(r"^Files: (.*)$", p, flags=re.M) for p in paragraphs]
        patterns = [p for m in files if m for p in m.group(1).split()]
        self.assertIn("*", patterns)
        for pattern in patterns:
            self.assertTrue(glob.glob(os.path.join(ARGS.source, pattern)), pattern)
        # Each licence a Files paragraph names has its text in the file.
        named = {n for p in paragraphs if p.startswith("Files:")
                 for n in re.search(r"^License: (.*)$", p, flags=re.M).group(1).split(" and ")}
        texts = {re.match(r"License: (\S+)", p).group(1) for p in paragraphs
                 if p.startswith("License:")}
        self.assertLessEqual(named, texts)
        for notice in ["SIL OPEN FONT LICENSE Version 1.1", "Copyright: Microsoft Corporation",
                       "/usr/share/common-licenses/Apache-2.0", "Carnegie Mellon University",
                       "Copyright: The Tarnwick developers"]:
            self.assertIn(notice, text)

    def test_manual_page_lists_the_options_of_help_and_the_data_folder_of_this_prefix(self):
        with gzip.open(self.path("share/man/man6/tarnwick.6.gz"), "rt", encoding="utf-8") as f:
            page = f.read()
        in_page = re.findall(r"^\.BI? \\-\\-(\S+)", page, flags=re.M)
        in_page = [name.replace("\\-", "-") for name in in_page]
        help_text = run([self.path("bin/tarnwick"), "--help"]).stdout
        in_help = re.findall(r"^  --([a-z-]+)", help_text, flags=re.M)
        self.assertEqual(in_page, in_help)
        self.assertIn(".I %s/share/tarnwick/\n" % PREFIX, page)

    def splash(self, extra, name):
        """Runs the installed program headless from an unrelated folder; (code, log, png)."""
        shot = os.path.join(self.work, name + ".png")
        script = os.path.join(self.work, name + ".txt")
        with open(script, "w") as f:
            f.write("wait 0.5\nshot %s\n" % shot)
        r = run([self.path("bin/tarnwick"), "--headless", "--log", "--script", script] + extra,
                cwd="/")
        png = open(shot, "rb").read() if os.path.exists(shot) else b""
        return r.returncode, r.stderr, png

    def test_installed_program_draws_the_splash_from_its_share_folder(self):
        code, log, png = self.splash([], "installed")
        self.assertEqual(code, 0, log)
        self.assertIn(" scene SplaceScreen\n", log)
        self.assertNotIn(" warn ", log)
        self.assertEqual(png_size(os.path.join(self.work, "installed.png")), (768, 1024))
        # Against the same run with no pictures: the splash must really come from the assets.
        empty = os.path.join(self.work, "no_assets")
        os.makedirs(empty, exist_ok=True)
        code, bare_log, bare = self.splash(["--assets", empty], "bare")
        self.assertEqual(code, 0, bare_log)
        self.assertIn(" warn ", bare_log)
        self.assertNotEqual(png, bare)
        # --help names the folders this start uses.
        out = run([self.path("bin/tarnwick"), "--help"]).stdout
        self.assertIn("(now %s)" % self.path("share/tarnwick/assets"), out)


class Uninstalled(unittest.TestCase):
    def uninstall(self, prefix, destdir):
        return run(["bash", os.path.join(ARGS.source, "tools/linux/uninstall.sh"), ARGS.build,
                    prefix], env=dict(os.environ, DESTDIR=destdir))

    def test_uninstall_refuses_another_place_then_takes_away_what_it_made(self):
        work = os.path.abspath(ARGS.work)
        stage = os.path.join(work, "stage")
        self.assertTrue(os.path.isdir(stage + PREFIX + "/share/tarnwick"))
        # Something that is not ours, in a folder the install made and in one that was there.
        other = os.path.join(stage + PREFIX, "share/applications/other.desktop")
        open(other, "w").close()
        before = os.path.join(stage, "kept")
        os.makedirs(before)
        # Asked for a place the install did not use: it says which one it did and removes nothing.
        for prefix, destdir in [("/usr/local", stage), (PREFIX, ""), (PREFIX, work + "/elsewhere")]:
            r = self.uninstall(prefix, destdir)
            self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
            self.assertIn("went to PREFIX=%s DESTDIR=%s" % (PREFIX, stage), r.stderr)
            self.assertTrue(os.path.isfile(stage + PREFIX + "/share/tarnwick/settings.json"))
        r = self.uninstall(PREFIX, stage)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        left = []
        for dirpath, dirnames, filenames in os.walk(stage):
            left += [os.path.join(dirpath, f) for f in filenames]
            left += [os.path.join(dirpath, d) for d in dirnames]
        # Only the foreign file, the folders that hold it and the folders that were there before.
        self.assertEqual(sorted(left), sorted([other, os.path.dirname(other), stage + PREFIX,
                                               stage + PREFIX + "/share", before,
                                               stage + PREFIX + "/share/man"]))
        # A second uninstall has nothing recorded to take away, and says so.
        r = self.uninstall(PREFIX, stage)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn("nothing to remove", r.stderr)


if __name__ == "__main__":
    p = argparse.ArgumentParser()
    p.add_argument("--build", required=True)
    p.add_argument("--source", required=True)
    p.add_argument("--work", required=True)
    ARGS, rest = p.parse_known_args()
    suite = unittest.TestSuite()
    loader = unittest.TestLoader()
    # The install is checked before the uninstall takes it away.
    suite.addTests(loader.loadTestsFromTestCase(Installed))
    suite.addTests(loader.loadTestsFromTestCase(Uninstalled))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
