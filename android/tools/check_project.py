#!/usr/bin/env python3
"""Checks of the phone project that need no Android SDK: its XML parses and its resource references
resolve, its Gradle scripts are balanced and carry the versions the docs name, the assets are the ten
tables and the layouts, the asset folders Gradle packs are the ones the phone's boot mounts (the UI fonts
included: the files Gradle copies are the ones the engine loads), and the host methods and natives agree
between the Java activity and engine/host/AndroidHost.cpp. Prints what it checked; exits 1 with every problem found."""

import pathlib
import re
import sys
import xml.etree.ElementTree as ET

ROOT = pathlib.Path(__file__).resolve().parents[2]
ANDROID = ROOT / "android"
MAIN = ANDROID / "app" / "src" / "main"
ACTIVITY = MAIN / "java" / "app" / "contourrun" / "game" / "ContourActivity.java"
HOST_CPP = ROOT / "engine" / "host" / "AndroidHost.cpp"
ANDROID_MAIN = MAIN / "cpp" / "AndroidMain.cpp"
GAME_BOOT = ROOT / "apps" / "common" / "GameBoot.cpp"
UI_FONT_H = ROOT / "engine" / "ui" / "UIFont.h"
NS = "{http://schemas.android.com/apk/res/android}"
TABLES = {"Box", "Card", "Element", "Gift", "Global", "Level", "Paragraph", "Probability", "Role", "Slope"}

problems = []


def problem(text):
    problems.append(text)


def check_xml():
    files = sorted(MAIN.rglob("*.xml"))
    trees = {}
    for f in files:
        try:
            trees[f] = ET.parse(f)
        except ET.ParseError as e:
            problem(f"{f.relative_to(ROOT)}: not well-formed XML: {e}")
    # Resources defined by file name and by <resources> entries.
    defined = set()
    for f, tree in trees.items():
        kind = f.parent.name.split("-")[0]
        if kind in ("drawable", "xml", "layout", "mipmap"):
            defined.add(f"@{kind}/{f.stem}")
        root = tree.getroot()
        if root.tag == "resources":
            for item in root:
                name = item.get("name")
                if item.tag in ("string", "color", "style", "dimen", "bool", "integer") and name:
                    defined.add(f"@{item.tag}/{name}")
    for f, tree in trees.items():
        for element in tree.iter():
            values = list(element.attrib.values()) + [element.text or ""]
            for value in values:
                for ref in re.findall(r"@(?:string|color|style|drawable|xml|layout|mipmap|dimen)/[A-Za-z0-9_.]+", value):
                    if ref not in defined:
                        problem(f"{f.relative_to(ROOT)}: {ref} is not defined")
    manifest = trees.get(MAIN / "AndroidManifest.xml")
    if manifest is None:
        problem("android/app/src/main/AndroidManifest.xml is missing or broken")
        return len(files)
    root = manifest.getroot()
    permissions = {p.get(NS + "name") for p in root.iter("uses-permission")}
    for need in ("android.permission.VIBRATE", "android.permission.POST_NOTIFICATIONS"):
        if need not in permissions:
            problem(f"AndroidManifest.xml: permission {need} missing")
    activities = {a.get(NS + "name"): a for a in root.iter("activity")}
    activity = activities.get(".ContourActivity")
    if activity is None:
        problem("AndroidManifest.xml: no .ContourActivity")
    else:
        if activity.get(NS + "screenOrientation") != "portrait":
            problem("AndroidManifest.xml: ContourActivity is not locked to portrait")
        actions = {a.get(NS + "name") for a in activity.iter("action")}
        if "android.intent.action.MAIN" not in actions:
            problem("AndroidManifest.xml: ContourActivity is not the launcher activity")
    receivers = {r.get(NS + "name") for r in root.iter("receiver")}
    if ".ReminderReceiver" not in receivers:
        problem("AndroidManifest.xml: .ReminderReceiver is not declared")
    for component in list(activities) + list(receivers):
        java = MAIN / "java" / "app" / "contourrun" / "game" / (component.lstrip(".") + ".java")
        if not java.is_file():
            problem(f"AndroidManifest.xml: {component} has no source {java.relative_to(ROOT)}")
    return len(files)


def strip_groovy(text, name):
    """The text with strings and comments blanked; reports unterminated ones."""
    out = []
    i = 0
    while i < len(text):
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = len(text) if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            if j < 0:
                problem(f"{name}: unterminated comment")
                return "".join(out)
            i = j + 2
        elif text.startswith("'''", i) or text.startswith('"""', i):
            q = text[i:i + 3]
            j = text.find(q, i + 3)
            if j < 0:
                problem(f"{name}: unterminated {q} string")
                return "".join(out)
            out.append('""')
            i = j + 3
        elif text[i] in "'\"":
            q = text[i]
            j = i + 1
            while j < len(text) and text[j] != q and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            if j >= len(text) or text[j] != q:
                line = text.count("\n", 0, i) + 1
                problem(f"{name}:{line}: unterminated {q} string")
                return "".join(out)
            # ${...} inside a double-quoted string must be balanced too.
            body = text[i + 1:j]
            if q == '"' and body.count("${") and body.count("{") != body.count("}"):
                problem(f"{name}:{text.count(chr(10), 0, i) + 1}: unbalanced ${{}} in a string")
            out.append('""')
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def check_gradle():
    scripts = sorted(ANDROID.rglob("*.gradle"))
    for f in scripts:
        name = str(f.relative_to(ROOT))
        code = strip_groovy(f.read_text(), name)
        stack = []
        pairs = {")": "(", "]": "[", "}": "{"}
        for n, line in enumerate(code.split("\n"), 1):
            for c in line:
                if c in "([{":
                    stack.append((c, n))
                elif c in ")]}":
                    if not stack or stack[-1][0] != pairs[c]:
                        problem(f"{name}:{n}: unmatched '{c}'")
                        stack = []
                        break
                    stack.pop()
        for c, n in stack:
            problem(f"{name}:{n}: '{c}' never closed")
    app = (ANDROID / "app" / "build.gradle").read_text()
    wanted = {
        r"compileSdk 34\b": "compileSdk 34",
        r"targetSdk 34\b": "targetSdk 34",
        r"minSdk 21\b": "minSdk 21",
        r"ndkVersion '26\.": "NDK r26",
        r"path 'src/main/cpp/CMakeLists\.txt'": "the CMake path",
    }
    for pattern, what in wanted.items():
        if not re.search(pattern, app):
            problem(f"android/app/build.gradle: {what} not set as documented")
    if not (MAIN / "cpp" / "CMakeLists.txt").is_file():
        problem("android/app/src/main/cpp/CMakeLists.txt is missing")
    if not re.search(r"id 'com\.android\.application' version '8\.", (ANDROID / "build.gradle").read_text()):
        problem("android/build.gradle: the Android Gradle plugin 8.x is not named")
    return len(scripts)


def check_assets():
    tables = {p.stem for p in (ROOT / "content" / "tables").glob("*.csv")}
    if tables != TABLES:
        problem(f"content/tables holds {sorted(tables)}, not the ten tables")
    layouts = list((ROOT / "content" / "paragraphs").glob("*.json"))
    if not layouts:
        problem("content/paragraphs holds no layouts")
    return len(tables), len(layouts)


def gradle_copies(app):
    """The contourAssets task's from(...) { include ...; into '...' } blocks: {folder: (source, include)}."""
    task = re.search(r"tasks\.register\('contourAssets', Sync\) \{(.*?)\n\}", app, re.S)
    if not task:
        problem("android/app/build.gradle: no contourAssets Sync task")
        return {}
    copies = {}
    for source, body in re.findall(r"from\(([^)]*)\) \{(.*?)\}", task.group(1), re.S):
        into = re.search(r"into '([^']+)'", body)
        include = re.search(r"include (.+)", body)
        if into and include:
            copies[into.group(1)] = (source.strip(), include.group(1).strip())
    return copies


def check_asset_mounts():
    """The folders AndroidMain.cpp gives the boot are the ones Gradle fills, and the fonts agree by name."""
    app = (ANDROID / "app" / "build.gradle").read_text()
    copies = gradle_copies(app)
    main_cpp = ANDROID_MAIN.read_text()
    boot = GAME_BOOT.read_text()
    # GameBoot mounts each folder field under a prefix; AndroidMain sets the field to an asset folder.
    mounts = dict((field, prefix) for prefix, field in
                  re.findall(r'Resources::Mount(?:Text|Files)\("([^"]+)", def\.(\w+)', boot))
    folders = dict(re.findall(r'def\.(\w+Dir) = "([^"]+)";', main_cpp))
    for field in ("tablesDir", "layoutsDir", "fontsDir"):
        if field not in mounts:
            problem(f"GameBoot.cpp: def.{field} is not mounted")
        if field not in folders:
            problem(f"AndroidMain.cpp: def.{field} is not set to an asset folder")
        elif folders[field] not in copies:
            problem(f"AndroidMain.cpp: def.{field} = \"{folders[field]}\" but build.gradle packs no assets/{folders[field]}")

    # The fonts: the two assets UIFont loads are the two files Gradle copies into the folder mounted as
    # their prefix, and Gradle's default source folder is the desktop's, where they are installed here.
    header = UI_FONT_H.read_text()
    assets = re.findall(r'k(?:Regular|Bold)Asset = "([^"]+)"', header)
    desktop = re.search(r'kDesktopDirectory = "([^"]+)"', header)
    listed = re.search(r"def uiFonts = \[([^\]]*)\]", app)
    default_dir = re.search(r"project\.findProperty\('contour\.fonts'\)[^\n]*\?: '([^']+)'\)", app)
    if len(assets) != 2 or not desktop or not listed or not default_dir:
        problem("UIFont.h or build.gradle: the font assets, the desktop folder, uiFonts or the default "
                "contour.fonts folder not found")
        return 0
    gradle_fonts = re.findall(r"'([^']+)'", listed.group(1))
    font_folder = folders.get("fontsDir", "")
    prefix = mounts.get("fontsDir", "")
    copy = copies.get(font_folder)
    if copy is None or copy[1] != "uiFonts":
        problem(f"build.gradle: assets/{font_folder} is not filled with uiFonts")
    for asset in assets:
        if not asset.startswith(prefix):
            problem(f"UIFont.h: asset {asset} is not under the \"{prefix}\" mount")
    wanted = sorted(a[len(prefix):] for a in assets)
    if sorted(gradle_fonts) != wanted:
        problem(f"build.gradle copies the fonts {sorted(gradle_fonts)}, the game loads {wanted}")
    if default_dir.group(1) != desktop.group(1):
        problem(f"build.gradle copies fonts from {default_dir.group(1)}, the desktop mounts {desktop.group(1)}")
    for name in gradle_fonts:
        f = pathlib.Path(default_dir.group(1)) / name
        if not f.is_file():
            problem(f"{f} is missing (install fonts-dejavu-core): Gradle would pack no {name}")
        elif f.read_bytes()[:4] not in (b"\x00\x01\x00\x00", b"true", b"OTTO"):
            problem(f"{f} is not a TrueType font")
    return len(gradle_fonts)


JAVA_TYPES = {"void": "V", "boolean": "Z", "int": "I", "long": "J", "String": "Ljava/lang/String;"}


def java_signature(result, params):
    types = [p.split()[-2] for p in params.split(",") if p.strip()] if params.strip() else []
    try:
        return "(" + "".join(JAVA_TYPES[t] for t in types) + ")" + JAVA_TYPES[result]
    except KeyError:
        return None


def check_bridge():
    java = ACTIVITY.read_text()
    cpp = HOST_CPP.read_text()
    table = re.findall(r'\{"(\w+)", "([^"]+)", JniResult::(\w+)\}', cpp)
    # The sizes the arrays declare: every entry must be one this check reads.
    declared = re.search(r"std::array<AndroidHostMethod, (\d+)> kMethods", cpp)
    declared_natives = re.search(r"std::array<JNINativeMethod, (\d+)> kNatives", cpp)
    expected = int(declared.group(1)) if declared else -1
    expected_natives = int(declared_natives.group(1)) if declared_natives else -1
    if len(table) != expected:
        problem(f"AndroidHost.cpp: {len(table)} host methods found in its table, {expected} declared")
    public = {}
    for result, name, params in re.findall(r"public\s+(\w+)\s+(\w+)\s*\(([^)]*)\)\s*\{", java):
        public.setdefault(name, []).append(java_signature(result, params))
    for name, signature, _ in table:
        if signature not in public.get(name, []):
            problem(f"ContourActivity.java: no public method {name}{signature} for the native host")
    natives_java = {name: java_signature(result, params)
                    for result, name, params in re.findall(r"private\s+static\s+native\s+(\w+)\s+(\w+)\s*\(([^)]*)\)", java)}
    natives_cpp = dict(re.findall(r'JniText<NameField>\("(\w+)"\), JniText<SignatureField>\("([^"]+)"\)', cpp))
    if natives_java != natives_cpp or len(natives_cpp) != expected_natives:
        problem(f"natives differ: Java {natives_java}, C++ {natives_cpp}")
    return len(table), len(natives_cpp)


def main():
    xml_files = check_xml()
    gradle_files = check_gradle()
    tables, layouts = check_assets()
    fonts = check_asset_mounts()
    methods, natives = check_bridge()
    print(f"xml: {xml_files} files parsed, resource references resolved, manifest entries present")
    print(f"gradle: {gradle_files} scripts: brackets balanced and strings closed (not parsed as Groovy); versions as documented")
    print(f"assets: {tables} tables, {layouts} layouts")
    print(f"asset folders: the tables, layouts and fonts Gradle packs are the folders the phone's boot mounts; "
          f"{fonts} fonts copied as the engine names them, from the desktop's font folder")
    print(f"bridge: {methods} host methods and {natives} natives agree between ContourActivity.java and AndroidHost.cpp")
    for p in problems:
        print(f"PROBLEM: {p}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
