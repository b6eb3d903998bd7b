#!/usr/bin/env python3
"""Checks the packed skin archive: entries, compression, layouts and images.

Everything is read back from the archive that the build made (extracted with
the 7z tool into a private folder), so what is checked is what the installer
carries. Usage: skin_archive_test.py ARCHIVE PALETTE_DIR
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

ARCHIVE = None
PALETTE_DIR = None

LAYOUTS = ["mainWnd.xml", "exitTipWnd.xml", "MessageBox1Wnd.xml", "MessageBox2Wnd.xml",
           "InstalledPathTipWnd.xml", "NetworkTipWnd.xml"]
PROMPTS = LAYOUTS[1:]

# Named in the prompts' layouts as the close button's disabled image and
# deliberately not shipped: a missing image simply draws nothing.
ABSENT_ON_PURPOSE = {"res/common/closebtnm_4.png"}

# Images that the main window's code sets, not its layout: the page
# backgrounds and the finished progress bar.
USED_BY_CODE = {"res/mainWnd/bg2.png", "res/mainWnd/bg3.png", "res/mainWnd/bg4.png",
                "res/mainWnd/installPrg3.png"}

IMAGE_ATTRIBUTES = {"bkimage", "normalimage", "hotimage", "pushedimage", "focusedimage",
                    "disabledimage", "foreimage", "hotforeimage", "selectedimage",
                    "selectedhotimage", "fivestatusimage"}


def image_file(description):
    """The file named by an image description: plain name or file='...'."""
    m = re.search(r"(?:^|\s)file='([^']*)'", description)
    return m.group(1) if m else description


def archive_key(name):
    """The archive look-up rule: "\\" means "/", case does not matter."""
    return name.replace("\\", "/").lower()


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG")
    return struct.unpack(">II", data[16:24])


class Skin:
    """The archive's listing and extracted contents, read once."""

    def __init__(self, archive):
        out = subprocess.run(["7z", "l", "-slt", archive], check=True,
                             capture_output=True, text=True).stdout
        # Entries follow the "----------" line; each is a block of "Key = value" lines.
        body = out.split("\n----------\n", 1)[1]
        self.entries = []
        for block in body.strip().split("\n\n"):
            fields = dict(line.split(" = ", 1) for line in block.splitlines() if " = " in line)
            if "Path" in fields:
                self.entries.append(fields)
        self.dir = tempfile.mkdtemp(prefix="skin-archive-test-")
        subprocess.run(["7z", "x", "-y", "-bd", "-o" + self.dir, archive], check=True,
                       capture_output=True)
        self.files = {}
        for e in self.entries:
            if e.get("Folder") == "+":
                continue
            with open(os.path.join(self.dir, e["Path"]), "rb") as f:
                self.files[e["Path"]] = f.read()
        self.by_key = {archive_key(p): p for p in self.files}
        self.layouts = {}
        for name in LAYOUTS:
            path = self.by_key.get(name.lower())
            if path:
                self.layouts[name] = ET.fromstring(self.files[path])

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)


SKIN = None


def setUpModule():
    global SKIN
    SKIN = Skin(ARCHIVE)


def tearDownModule():
    if SKIN:
        SKIN.close()


def named(root, name):
    found = [el for el in root.iter() if el.get("name") == name]
    if len(found) != 1:
        raise AssertionError("%d elements named %r" % (len(found), name))
    return found[0]


def font_sizes(root):
    return {int(f.get("id")): int(f.get("size")) for f in root.findall("Font")}


def default_font_size(root):
    defaults = [f for f in root.findall("Font") if f.get("default") == "true"]
    assert len(defaults) == 1, "exactly one default font"
    return int(defaults[0].get("size"))


def text_font_size(root, el):
    sizes = font_sizes(root)
    return sizes[int(el.get("font"))] if el.get("font") else default_font_size(root)


def referenced_images(root):
    """(attribute, file) for every image the layout names, frame patterns expanded."""
    refs = []
    for el in root.iter():
        for attr, value in el.attrib.items():
            if attr in IMAGE_ATTRIBUTES:
                refs.append((attr, image_file(value)))
        pattern = el.get("sequencebkimage")
        if pattern:
            count = int(el.get("sequencecount", "0"))
            if count < 1:
                raise AssertionError("an image sequence needs a frame count")
            for i in range(count):
                refs.append(("sequencebkimage", re.sub(r"%\.3d", "%03d" % i, pattern)))
    return refs


class ArchiveEntries(unittest.TestCase):
    def test_every_entry_is_lzma2(self):
        self.assertTrue(SKIN.entries)
        for e in SKIN.entries:
            with self.subTest(entry=e["Path"]):
                self.assertNotEqual(e.get("Folder"), "+", "directories are not stored")
                self.assertTrue(e.get("Method", "").startswith("LZMA2"), e.get("Method"))

    def test_layout_names_and_case(self):
        layouts = sorted(p for p in SKIN.files if p.endswith(".xml"))
        self.assertEqual(layouts, sorted(LAYOUTS))
        # The callers ask for "MainWnd.xml" and "ExitTipWnd.xml"; the look-up ignores case.
        self.assertIn("mainWnd.xml", SKIN.files)
        self.assertIn("exitTipWnd.xml", SKIN.files)
        self.assertEqual(SKIN.by_key["mainwnd.xml"], "mainWnd.xml")
        self.assertEqual(SKIN.by_key["exittipwnd.xml"], "exitTipWnd.xml")

    def test_names_are_unique_ignoring_case(self):
        self.assertEqual(len(SKIN.by_key), len(SKIN.files))

    def test_every_entry_is_used(self):
        used = {n.lower() for n in LAYOUTS}
        for root in SKIN.layouts.values():
            used |= {archive_key(f) for _, f in referenced_images(root)}
        unused = [p for p in SKIN.files if archive_key(p) not in used and p not in USED_BY_CODE]
        self.assertEqual(unused, [])
        self.assertTrue(USED_BY_CODE <= set(SKIN.files))


class LayoutImages(unittest.TestCase):
    def test_every_referenced_image_is_in_the_archive(self):
        self.assertEqual(sorted(SKIN.layouts), sorted(LAYOUTS))
        for name, root in SKIN.layouts.items():
            for attr, f in referenced_images(root):
                with self.subTest(layout=name, image=f):
                    key = archive_key(f)
                    if key in ABSENT_ON_PURPOSE:
                        self.assertNotIn(key, SKIN.by_key)
                    else:
                        self.assertIn(key, SKIN.by_key)
                        png_size(SKIN.files[SKIN.by_key[key]])

    def test_absent_image_is_really_named(self):
        named_files = {archive_key(f) for root in SKIN.layouts.values() for _, f in referenced_images(root)}
        self.assertTrue(ABSENT_ON_PURPOSE <= named_files)

    def test_plain_images_fit_their_controls_exactly(self):
        # A plain image is stretched over its control: a size mismatch blurs it.
        for name, root in SKIN.layouts.items():
            for el in root.iter():
                if not (el.get("width") and el.get("height")):
                    continue
                size = (int(el.get("width")), int(el.get("height")))
                for attr, value in el.attrib.items():
                    if attr not in IMAGE_ATTRIBUTES or image_file(value) != value:
                        continue
                    key = archive_key(value)
                    if key not in SKIN.by_key:
                        continue                # reported by the test above
                    with self.subTest(layout=name, image=value):
                        self.assertEqual(png_size(SKIN.files[SKIN.by_key[key]]), size)

    def test_image_sizes(self):
        cases = [
            ("res/mainWnd/bg1.png", (600, 400)), ("res/mainWnd/bg4.png", (600, 400)),
            ("res/mainWnd/logoWithTitle.png", (341, 70)),
            ("res/mainWnd/installPrg3.png", (400, 10)),
            ("res/mainWnd/installBtnAnimate/000.png", (93, 93)),
            ("res/mainWnd/finished.png", (43, 43)),
            ("res/MessageBoxWnd/icoQuest.png", (40, 40)),
            ("res/MessageBoxWnd/icoWarn.png", (40, 40)),
            ("res/MessageBoxWnd/icoNetwork.png", (40, 40)),
        ]
        for path, size in cases:
            with self.subTest(image=path):
                self.assertEqual(png_size(SKIN.files[path]), size)

    def test_separator_style_of_image_names(self):
        # Main window and prompt icons write "\"; the prompts' buttons write "/".
        for name, root in SKIN.layouts.items():
            for el in root.iter():
                for attr, f in ((a, image_file(v)) for a, v in el.attrib.items() if a in IMAGE_ATTRIBUTES):
                    with self.subTest(layout=name, image=f):
                        button_image = name in PROMPTS and el.get("name") in ("okBtn", "cancelBtn")
                        if button_image:
                            self.assertNotIn("\\", f)
                        else:
                            self.assertNotIn("/", f)


class MainWindow(unittest.TestCase):
    def setUp(self):
        self.root = SKIN.layouts["mainWnd.xml"]

    def test_window_attributes_and_fonts(self):
        expected = {"size": "600,400", "caption": "0,0,0,35", "roundcorner": "2,2",
                    "showshadow": "true", "shadowsize": "6", "shadowsharpness": "10",
                    "shadowdarkness": "20", "shadowposition": "1,1", "shadowcolor": "#26003B76"}
        self.assertEqual(self.root.tag, "Window")
        for k, v in expected.items():
            with self.subTest(attribute=k):
                self.assertEqual(self.root.get(k), v)
        self.assertEqual(font_sizes(self.root), {0: 14, 1: 18, 2: 14, 3: 12, 4: 22, 5: 40, 6: 16})
        self.assertEqual({f.get("name") for f in self.root.findall("Font")}, {"微软雅黑"})
        self.assertEqual(default_font_size(self.root), 14)

    def test_structure(self):
        win = named(self.root, "winCtn")
        self.assertEqual(win.tag, "VerticalLayout")
        self.assertEqual(win.get("bkimage"), "res\\mainWnd\\bg1.png")
        title = named(self.root, "titleTabLt")
        self.assertEqual((title.tag, title.get("width"), len(title)), ("TabLayout", "200", 3))
        self.assertEqual(list(title[1].iter()).count(named(self.root, "backBtn")), 1)
        self.assertEqual(len(list(title[0].iter())), 1, "item 0 is empty")
        self.assertEqual(len(list(title[2].iter())), 1, "item 2 is empty")
        grp = named(self.root, "titleGrpCtn")
        self.assertEqual(grp.get("height"), "24")
        self.assertEqual([c.get("name") for c in grp], ["minbtn", "closebtn"])
        self.assertEqual(grp.get("childpadding"), "8")
        tabs = named(self.root, "mainTabLt")
        self.assertEqual((tabs.tag, len(tabs)), ("TabLayout", 4))
        pages = {
            0: ["defaultInstallBtn", "tipLbl", "treatyCb", "treatyBtn", "customeBtn"],
            1: ["installDirEdit", "chDirBtn", "createDSCb", "createQSCb", "customeInstallBtn"],
            2: ["progressAnBox", "progressAnLb", "progressLb", "installPrg"],
            3: ["openProduceBtn", "bTitleLbl3"],
        }
        for page, names in pages.items():
            inside = [el.get("name") for el in tabs[page].iter() if el.get("name")]
            with self.subTest(page=page):
                self.assertEqual(inside, names)
        images_on = {0: "logoWithTitle.png", 1: "logoWithTitle.png", 3: "finished.png"}
        for page, image in images_on.items():
            with self.subTest(page=page, image=image):
                self.assertTrue(any(image_file(el.get("bkimage", "")).endswith(image)
                                    for el in tabs[page].iter()))

    def test_controls(self):
        w = "#FFFFFFFF"
        img = lambda base: ["res\\mainWnd\\%s%d.png" % (base, i) for i in (1, 2, 3)]
        # name: (element, width, height, images (normal, hot, pushed), text, font size, text colour)
        table = {
            "backBtn": ("Button", 46, 18, img("backBtn"), "返回", None, None),
            "minbtn": ("Button", 24, 24, None, None, None, None),
            "closebtn": ("Button", 24, 24, None, None, None, None),
            "defaultInstallBtn": ("Button", 200, 48, img("installBtn"), "立即安装", 22, w),
            "customeBtn": ("Button", 88, 18, img("customeBtn"), "自定义安装", None, None),
            "installDirEdit": ("Edit", 340, 36, None, None, None, "#FF333333"),
            "chDirBtn": ("Button", 80, 36, img("editBtn"), None, None, None),
            "customeInstallBtn": ("Button", 200, 48, img("installBtn"), "立即安装", 22, w),
            "progressLb": ("Label", 360, 24, None, "正在安装中:0%，请稍候...", 18, "#FF282A43"),
            "installPrg": ("Progress", 400, 10, None, None, None, None),
            "openProduceBtn": ("Button", 200, 48, img("experienceBtn"), "立即体验", 22, w),
            "treatyCb": ("CheckBox", None, None, None, "已同意", None, None),
            "treatyBtn": ("CheckBox", None, None, None, "《用户许可协议》", None, None),
            "createDSCb": ("CheckBox", None, None, None, "创建桌面快捷方式", None, None),
            "createQSCb": ("CheckBox", None, None, None, "添加到快速启动栏", None, None),
        }
        for name, (tag, width, height, images, text, size, colour) in table.items():
            el = named(self.root, name)
            with self.subTest(control=name):
                self.assertEqual(el.tag, tag)
                if width:
                    self.assertEqual((int(el.get("width")), int(el.get("height"))), (width, height))
                if images:
                    self.assertEqual([el.get(a) for a in ("normalimage", "hotimage", "pushedimage")], images)
                if text:
                    self.assertEqual(el.get("text"), text)
                if size:
                    self.assertEqual(text_font_size(self.root, el), size)
                if colour:
                    self.assertEqual(el.get("textcolor"), colour)
        for name in ("minbtn", "closebtn"):
            with self.subTest(control=name):
                self.assertTrue(named(self.root, name).get("normalimage").startswith("res\\common\\"))
        for name in ("tipLbl", "treatyCb", "treatyBtn"):
            with self.subTest(hidden=name):
                self.assertEqual(named(self.root, name).get("visible"), "false")
        for name in ("createDSCb", "createQSCb"):
            with self.subTest(selected=name):
                self.assertEqual(named(self.root, name).get("selected"), "true")

    def test_progress_page_details(self):
        an = named(self.root, "progressAnLb")
        self.assertEqual(an.tag, "SequenceLabel")
        self.assertEqual(an.get("width"), "93")
        self.assertEqual(an.get("sequencebkimage"), "res\\mainWnd\\installBtnAnimate\\%.3d.png")
        self.assertEqual((an.get("sequencecount"), an.get("sequencespan"), an.get("autostart")),
                         ("1", "30", "true"))
        self.assertNotEqual(an.get("sequenceround", "false"), "true")
        lb = named(self.root, "progressLb")
        self.assertIn("center", lb.get("align"))
        prg = named(self.root, "installPrg")
        self.assertEqual(prg.get("bkimage"), "res\\mainWnd\\installPrg1.png")
        self.assertEqual(image_file(prg.get("foreimage")), "res\\mainWnd\\installPrg2.png")
        t3 = named(self.root, "bTitleLbl3")
        self.assertEqual((t3.get("width"), text_font_size(self.root, t3)), ("130", 14))
        done = [el for el in self.root.iter() if el.get("text") == "安装完成"]
        self.assertEqual(len(done), 1)
        self.assertEqual(text_font_size(self.root, done[0]), 40)

    def test_form_labels(self):
        texts = [el.get("text") for el in self.root.iter() if el.tag == "Label"]
        self.assertIn("安装路径：", texts)
        self.assertIn("其他选项：", texts)


class Prompts(unittest.TestCase):
    COMMON = {"size": "360,180", "caption": "0,0,0,30", "showshadow": "true",
              "shadowsize": "6", "shadowsharpness": "10", "shadowposition": "1,1"}
    OTHER = {
        "MessageBox1Wnd.xml": {"roundcorner": "2,2", "shadowcolor": "#26003B76", "shadowdarkness": "20"},
        "MessageBox2Wnd.xml": {"roundcorner": "2,2", "shadowcolor": "#26003B76", "shadowdarkness": "20"},
        "exitTipWnd.xml": {"roundcorner": "4,4"},
        "InstalledPathTipWnd.xml": {"roundcorner": "4,4", "shadowcolor": "#FFEDF0F4", "shadowdarkness": "10"},
        "NetworkTipWnd.xml": {"roundcorner": "2,2"},
    }

    def test_frame_of_every_prompt(self):
        for name in PROMPTS:
            root = SKIN.layouts[name]
            with self.subTest(prompt=name):
                for k, v in {**self.COMMON, **self.OTHER[name]}.items():
                    self.assertEqual(root.get(k), v, k)
                self.assertEqual(default_font_size(root), 14)
                self.assertEqual({f.get("name") for f in root.findall("Font")}, {"微软雅黑"})
                close = named(root, "closebtn")
                self.assertEqual((close.get("width"), close.get("height")), ("24", "24"))
                self.assertEqual([close.get(a) for a in ("normalimage", "hotimage", "pushedimage")],
                                 ["res\\common\\closebtnM_%d.png" % i for i in (1, 2, 3)])
                # The title bar is the close button's parent.
                bar = next(p for p in root.iter() if close in list(p))
                self.assertEqual(bar.get("bkcolor"), "#FFF5FAFE")
                body = next(p for p in root.iter() if bar in list(p))
                self.assertEqual(body.get("bkcolor"), "#FFFFFFFF")

    def test_message_boxes(self):
        cases = [("MessageBox1Wnd.xml", 16, 16), ("MessageBox2Wnd.xml", 14, 14)]
        for name, caption_size, text_size in cases:
            root = SKIN.layouts[name]
            with self.subTest(prompt=name):
                cap = named(root, "captionLbl")
                txt = named(root, "textLbl")
                self.assertEqual((cap.get("text"), text_font_size(root, cap)), ("CAPTION", caption_size))
                self.assertEqual((txt.get("text"), text_font_size(root, txt)), ("TEXT", text_size))
                self.assertIn("center", txt.get("align"))
                self.assertEqual(txt.get("multiline"), "true")
                self.assertEqual([el.get("name") for el in root.iter() if el.tag == "Button"], ["closebtn"])
        self.assertEqual(named(SKIN.layouts["MessageBox1Wnd.xml"], "textLbl").get("textcolor"), "#FF333333")
        self.assertEqual(named(SKIN.layouts["MessageBox2Wnd.xml"], "captionLbl").get("padding").split(",")[0], "10")

    def test_question_prompts(self):
        b = lambda base: ["res/MessageBoxWnd/%s%d.png" % (base, i) for i in (1, 2, 3)]
        # layout: (icon, message, [(name, text, images, width, height)] left to right)
        cases = {
            "exitTipWnd.xml": ("res\\MessageBoxWnd\\icoQuest.png", "您确定要退出安装吗？",
                               [("okBtn", "是", b("yesBtn"), 100, 30), ("cancelBtn", "否", b("noBtn"), 100, 30)]),
            "InstalledPathTipWnd.xml": ("res\\MessageBoxWnd\\icoWarn.png", "检测到计算机中已存在此软件，是否为您更新为最新版本？",
                                        [("cancelBtn", "打开软件", b("openBtn"), 138, 30),
                                         ("okBtn", "安装最新版本", b("latestBtn"), 138, 30)]),
            "NetworkTipWnd.xml": ("res\\MessageBoxWnd\\icoNetwork.png", "当前网络环境较差，请在网络通畅时进行重试",
                                  [("cancelBtn", "稍后再试", b("yesBtn"), 100, 30),
                                   ("okBtn", "重新安装", b("noBtn"), 100, 30)]),
        }
        for name, (icon, message, buttons) in cases.items():
            root = SKIN.layouts[name]
            with self.subTest(prompt=name):
                texts = [el.get("text") for el in root.iter() if el.get("text")]
                self.assertIn("温馨提示", texts)
                self.assertIn(message, texts)
                self.assertIn(icon, [el.get("bkimage") for el in root.iter()])
                found = [el for el in root.iter() if el.get("name") in ("okBtn", "cancelBtn")]
                self.assertEqual([(el.get("name"), el.get("text"),
                                   [el.get(a) for a in ("normalimage", "hotimage", "pushedimage")],
                                   int(el.get("width")), int(el.get("height"))) for el in found], buttons)
                names = {el.get("name") for el in root.iter()}
                self.assertNotIn("textLbl", names)
                self.assertNotIn("captionLbl", names)
        for name in ("InstalledPathTipWnd.xml", "NetworkTipWnd.xml"):
            msg = [el for el in SKIN.layouts[name].iter() if el.tag == "Label" and el.get("text") != "温馨提示"]
            with self.subTest(multiline=name):
                self.assertEqual([el.get("multiline") for el in msg], ["true"])


class Palette(unittest.TestCase):
    def test_layout_colours_come_from_the_palette(self):
        sys.path.insert(0, PALETTE_DIR)
        import palette
        known = {tuple(v) for k, v in vars(palette).items()
                 if k.isupper() and isinstance(v, tuple) and len(v) == 3}
        for name, root in SKIN.layouts.items():
            for el in root.iter():
                for attr, value in el.attrib.items():
                    if attr == "shadowcolor" or not re.fullmatch(r"#[0-9A-Fa-f]{8}", value):
                        continue
                    rgb = tuple(int(value[i:i + 2], 16) for i in (3, 5, 7))
                    with self.subTest(layout=name, attribute=attr, colour=value):
                        self.assertEqual(value[1:3].upper(), "FF", "text and fills are opaque")
                        self.assertIn(rgb, known)


if __name__ == "__main__":
    ARCHIVE, PALETTE_DIR = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0], "-v"])
