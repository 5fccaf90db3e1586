#!/usr/bin/env python3
"""Installs the build into a scratch root (DESTDIR) as a package would, and checks that
what lands there makes a desktop application: a menu entry and metainfo that the
freedesktop validators accept, an icon in every size the entry names, and a program that,
asked to start at login, writes an autostart entry naming itself and its icon."""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ARGS = None
# The sizes launchers, menus, switchers and software centres ask for.
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def desktop_keys(path):
    """The keys of the [Desktop Entry] group, as a launcher reads them."""
    keys = {}
    group = None
    with open(path, encoding="utf-8") as entry:
        for line in entry:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]":
                key, _, value = line.partition("=")
                keys[key.strip()] = value.strip()
    return keys


def exec_program(value):
    """The program of an Exec value: its first argument, unquoted."""
    value = value.replace("\\\\", "\\")
    if value.startswith('"'):
        end = value.index('"', 1)
        while value[end - 1] == "\\":
            end = value.index('"', end + 1)
        return value[1:end].replace('\\"', '"').replace("\\`", "`").replace("\\$", "$").replace("\\\\", "\\")
    return value.split(" ")[0]


def vips(*arguments, tool="vips"):
    result = run([tool, *arguments])
    if result.returncode != 0:
        raise AssertionError(f"{tool} {' '.join(arguments)}: {result.stderr}")
    return result.stdout.strip()


def header(field, picture):
    return vips("-f", field, picture, tool="vipsheader")


class InstalledApplication(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="vantory-install-")
        cls.root = os.path.join(cls.scratch, "root")
        result = run([ARGS.cmake, "--install", ARGS.build, "--prefix", "/usr"],
                     env=dict(os.environ, DESTDIR=cls.root))
        if result.returncode != 0:
            raise AssertionError(f"install failed:\n{result.stdout}{result.stderr}")
        cls.share = os.path.join(cls.root, "usr/share")
        cls.entry = os.path.join(cls.share, "applications", ARGS.app_id + ".desktop")
        cls.metainfo = os.path.join(cls.share, "metainfo", ARGS.app_id + ".metainfo.xml")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_menu_entry_is_valid_and_starts_the_installed_program(self):
        result = run(["desktop-file-validate", self.entry])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout + result.stderr, "", "the validator has remarks")

        keys = desktop_keys(self.entry)
        self.assertEqual(keys["Type"], "Application")
        self.assertEqual(keys["Name"], ARGS.name)
        self.assertEqual(keys["Icon"], ARGS.app_id)
        self.assertEqual(keys["Categories"], "Utility;")
        for key in ("StartupNotify", "Keywords", "Comment"):
            self.assertIn(key, keys)
        program = os.path.join(self.root, "usr/bin", keys["Exec"])
        self.assertTrue(os.access(program, os.X_OK), f"Exec={keys['Exec']} is not an installed program")

    def test_metainfo_is_valid_and_describes_this_installation(self):
        # validate-tree also checks the metainfo against the menu entry it launches.
        for command in (["validate", "--no-net", "--strict", self.metainfo],
                        ["validate-tree", "--no-net", "--strict", os.path.join(self.root, "usr")]):
            result = run(["appstreamcli", *command])
            self.assertEqual(result.returncode, 0, f"appstreamcli {command[0]}:\n{result.stdout}{result.stderr}")

        import xml.etree.ElementTree as ElementTree
        component = ElementTree.parse(self.metainfo).getroot()
        self.assertEqual(component.findtext("id"), ARGS.app_id)
        self.assertEqual(component.findtext("name"), ARGS.name)
        for element in ("summary", "description", "metadata_license", "project_license"):
            found = component.find(element)
            self.assertTrue(found is not None and "".join(found.itertext()).strip(), f"no {element}")
        self.assertEqual(component.find("content_rating").get("type"), "oars-1.1")
        self.assertEqual(component.findtext("launchable[@type='desktop-id']"), os.path.basename(self.entry))
        self.assertEqual([r.get("version") for r in component.iterfind("releases/release")], [ARGS.version])
        for binary in component.iterfind("provides/binary"):
            self.assertTrue(os.access(os.path.join(self.root, "usr/bin", binary.text), os.X_OK), binary.text)

    def test_icon_comes_in_every_size_from_one_picture(self):
        theme = os.path.join(self.share, "icons/hicolor")
        svg = os.path.join(theme, "scalable/apps", ARGS.app_id + ".svg")
        self.assertTrue(os.path.isfile(svg))
        for size in ICON_SIZES:
            with self.subTest(size=size):
                png = os.path.join(theme, f"{size}x{size}/apps", ARGS.app_id + ".png")
                self.assertEqual(header("width", png), str(size))
                self.assertEqual(header("height", png), str(size))
                self.assertEqual(header("bands", png), "4")

        # The scalable icon, drawn by librsvg, is the largest picture.
        largest = max(ICON_SIZES)
        png = os.path.join(theme, f"{largest}x{largest}/apps", ARGS.app_id + ".png")
        drawn = os.path.join(self.scratch, "drawn.v")
        vips("svgload", svg, drawn, "--scale", str(largest / int(header("width", svg))))
        self.assertEqual(header("width", drawn), str(largest))
        difference = os.path.join(self.scratch, "difference.v")
        vips("subtract", drawn, png, difference)
        absolute = os.path.join(self.scratch, "absolute.v")
        vips("abs", difference, absolute)
        # Two renderers differ only along the antialiased edges.
        self.assertLess(float(vips("avg", absolute)), 0.75, "the SVG and the PNG icons differ")

    def test_launch_at_login_names_the_running_program_and_the_icon(self):
        installed = os.path.join(self.root, "usr/bin", os.path.basename(ARGS.program))
        for program in (installed, ARGS.program):
            with self.subTest(program=program):
                entry = self.start_at_login(program)
                keys = desktop_keys(entry)
                self.assertEqual(exec_program(keys["Exec"]), program)
                self.assertEqual(keys["Icon"], ARGS.app_id)
                self.assertEqual(keys["Name"], ARGS.name)

    def test_quitting_as_soon_as_it_has_started_ends_cleanly(self):
        # Work started in the background at start-up is still running then; a few times,
        # as a crash there depends on how far that work has come.
        installed = os.path.join(self.root, "usr/bin", os.path.basename(ARGS.program))
        for attempt in range(4):
            with self.subTest(attempt=attempt):
                self.start_at_login(installed)

    def start_at_login(self, program):
        """Starts `program` in a home of its own with "Launch at Login" chosen, and returns
        the autostart entry it writes."""
        home = tempfile.mkdtemp(dir=self.scratch)
        folders = {name: os.path.join(home, name) for name in ("config", "data", "cache", "runtime", "tmp")}
        for folder in folders.values():
            os.makedirs(folder, mode=0o700)
        settings_folder = os.path.join(folders["config"], ARGS.name)
        os.makedirs(settings_folder)
        with open(os.path.join(settings_folder, ARGS.name + ".conf"), "w") as settings:
            settings.write("[General]\nlaunchAtLogin=true\n")
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("XDG_", "DBUS_", "DISPLAY", "WAYLAND_"))}
        env.update(HOME=home, XDG_CONFIG_HOME=folders["config"], XDG_DATA_HOME=folders["data"],
                   XDG_CACHE_HOME=folders["cache"], XDG_RUNTIME_DIR=folders["runtime"], TMPDIR=folders["tmp"],
                   QT_QPA_PLATFORM="offscreen")
        entry = os.path.join(folders["config"], "autostart", "vantory.desktop")
        log = os.path.join(home, "output.log")
        with open(log, "w") as output:
            process = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL, stdout=output, stderr=output)
        try:
            deadline = time.monotonic() + 60
            while not os.path.exists(entry) and process.poll() is None and time.monotonic() < deadline:
                time.sleep(0.05)
        finally:
            process.send_signal(signal.SIGTERM)
            try:
                status = process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                process.kill()
                status = process.wait()
        with open(log) as output:
            printed = output.read()
        self.assertTrue(os.path.exists(entry), f"{program} wrote no autostart entry:\n{printed}")
        self.assertEqual(status, 0, f"{program} did not stop cleanly:\n{printed}")
        return entry


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--program", required=True, help="the built program")
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("--version", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
