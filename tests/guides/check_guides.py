#!/usr/bin/env python3
"""Checks the rendered user guides in the build tree, one aspect per subcommand.

  files        every written language has exactly its two PDF files, and nothing else is there
  pdf          pdfinfo accepts each guide: A4, a sane page count, equal counts for dark and print
  first-pages  page 1 of each guide as PNG into guides-snapshots/, dark pages dark, print light
  text         the text layer carries the system's messages and the language's own script
  translations the German and Japanese sources quote only texts the English source quotes
  quick        the quick guide pages exist and link only to files that are there
"""

import argparse
import html.parser
import pathlib
import re
import subprocess
import sys
import urllib.parse

PREFIX = "Q85 Tarv User Guide-"
QUICK = "q85_tarv_quick_guide"
MIN_PAGES, MAX_PAGES = 8, 60

# Texts every guide quotes exactly as the plug-in shows them (the interface is in English).
SYSTEM_TEXTS = [
    "MANUALS - that guide is not installed yet.",
    "SIZE - could not write the Default preset. The default size was NOT changed.",
    "The bank changed on disk; the list has been re-read.",
    "Set Default Size",
    "Show in the file manager",
]
# A few words each language cannot be written without.
OWN_SCRIPT = {
    "EN": re.compile(r"\bthe\b"),
    "DE": re.compile(r"\b(und|der|die)\b"),
    "JA": re.compile(r"[\u3040-\u30ff]"),
}


def fail(message):
    print("FAIL: " + message)
    return 1


def guide_path(directory, language, dark):
    return directory / (PREFIX + language + ("_D" if dark else "") + ".pdf")


def all_guides(arguments):
    for language in arguments.languages:
        for dark in (True, False):
            yield language, dark, guide_path(arguments.dir, language, dark)


def written_languages(source_dir):
    """A guide's source is named by its language code (en.html); other files are parts of them."""
    return sorted(path.stem.upper() for path in source_dir.glob("*.html") if re.fullmatch(r"[a-z]{2}", path.stem))


def run(command):
    return subprocess.run(command, capture_output=True, check=False)


def check_files(arguments):
    written = written_languages(arguments.source_dir)
    errors = 0
    if sorted(arguments.languages) != written:
        errors += fail(f"languages written {written}, built {sorted(arguments.languages)}")
    expected = {guide_path(arguments.dir, language, dark).name for language in written for dark in (True, False)}
    present = {path.name for path in arguments.dir.glob(PREFIX + "*")}
    for name in sorted(expected - present):
        errors += fail(f"missing: {name}")
    for name in sorted(present - expected):
        errors += fail(f"not a guide of a written language: {name}")
    return errors


def pdf_info(path):
    result = run(["pdfinfo", str(path)])
    if result.returncode != 0:
        return None
    info = {}
    for line in result.stdout.decode("utf-8", "replace").splitlines():
        key, _, value = line.partition(":")
        info[key.strip()] = value.strip()
    return info


def check_pdf(arguments):
    errors = 0
    counts = {}
    for language, dark, path in all_guides(arguments):
        info = pdf_info(path)
        if info is None:
            errors += fail(f"pdfinfo does not accept {path.name}")
            continue
        pages = int(info.get("Pages", "0"))
        counts.setdefault(language, set()).add(pages)
        print(f"{path.name}: {pages} pages, {info.get('Page size')}, title {info.get('Title')!r}")
        if not MIN_PAGES <= pages <= MAX_PAGES:
            errors += fail(f"{path.name} has {pages} pages")
        if "(A4)" not in info.get("Page size", ""):
            errors += fail(f"{path.name} is not A4")
        if not info.get("Title", "").startswith("Q85 Tarv"):
            errors += fail(f"{path.name} has the title {info.get('Title')!r}")
    for language, pages in counts.items():
        if len(pages) != 1:
            errors += fail(f"{language}: the dark and the print guide break differently ({sorted(pages)} pages)")
    return errors


def mean_grey(ppm):
    """Mean brightness of a binary PPM (P6) image."""
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
    pixels = ppm[header.end():]
    return sum(pixels) / max(1, len(pixels))


def check_first_pages(arguments):
    snapshots = arguments.snapshots
    snapshots.mkdir(parents=True, exist_ok=True)
    errors = 0
    for language, dark, path in all_guides(arguments):
        stem = snapshots / path.stem.replace(" ", "_")
        png = run(["pdftoppm", "-r", "60", "-f", "1", "-l", "1", "-png", "-singlefile", str(path), str(stem)])
        ppm = run(["pdftoppm", "-r", "20", "-f", "1", "-l", "1", str(path)])
        if png.returncode != 0 or ppm.returncode != 0 or not stem.with_suffix(".png").is_file():
            errors += fail(f"pdftoppm cannot render page 1 of {path.name}")
            continue
        grey = mean_grey(ppm.stdout)
        print(f"{stem.with_suffix('.png').name}: mean grey {grey:.0f}")
        if dark and grey > 60:
            errors += fail(f"{path.name} is for the screen but its first page is light ({grey:.0f})")
        if not dark and grey < 200:
            errors += fail(f"{path.name} is for paper but its first page is dark ({grey:.0f})")
    return errors


def check_text(arguments):
    errors = 0
    for language, dark, path in all_guides(arguments):
        result = run(["pdftotext", "-enc", "UTF-8", str(path), "-"])
        if result.returncode != 0:
            errors += fail(f"pdftotext cannot read {path.name}")
            continue
        text = " ".join(result.stdout.decode("utf-8").split())
        # pdftotext joins a word broken at a hyphen at the end of a line and drops the hyphen,
        # so hyphens and blanks are left out on both sides of the comparison.
        letters = re.sub(r"[\s-]", "", text)
        for quoted in SYSTEM_TEXTS:
            if re.sub(r"[\s-]", "", quoted) not in letters:
                errors += fail(f"{path.name} does not quote {quoted!r}")
        if not OWN_SCRIPT[language].search(text):
            errors += fail(f"{path.name} has no {language} text in its text layer")
        listing = run(["pdffonts", str(path)]).stdout.decode("utf-8", "replace").splitlines()
        embedded = listing[0].index(" emb ") + 1 if listing else 0
        fonts = listing[2:]
        if not fonts or any(line[embedded:embedded + 3] != "yes" for line in fonts):
            errors += fail(f"{path.name} has no fonts, or one that is not embedded")
        if language == "JA" and not any("Noto-Sans-CJK-JP" in line for line in fonts):
            errors += fail(f"{path.name} is not set in Noto Sans CJK JP")
    return errors


class QuotedTexts(html.parser.HTMLParser):
    """Collects the texts of class="ui" and class="msg" elements: the system's own words."""

    def __init__(self):
        super().__init__()
        self.stack = []
        self.texts = set()

    def handle_starttag(self, tag, attributes):
        classes = (dict(attributes).get("class") or "").split()
        if tag not in ("br", "meta", "link"):
            self.stack.append([tag, "ui" in classes or "msg" in classes, ""])

    def handle_endtag(self, tag):
        if not self.stack:
            return
        name, quoted, text = self.stack.pop()
        if quoted:
            self.texts.add(" ".join(text.split()))
        if self.stack:
            self.stack[-1][2] += text

    def handle_data(self, data):
        if self.stack:
            self.stack[-1][2] += data


def quoted_texts(path):
    parser = QuotedTexts()
    parser.feed(path.read_text(encoding="utf-8"))
    return parser.texts


def check_translations(arguments):
    english = quoted_texts(arguments.source_dir / "en.html")
    errors = 0
    for language in written_languages(arguments.source_dir):
        if language == "EN":
            continue
        for text in sorted(quoted_texts(arguments.source_dir / (language.lower() + ".html")) - english):
            errors += fail(f"{language.lower()}.html quotes {text!r}, which the English guide does not")
    return errors


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links = []

    def handle_starttag(self, tag, attributes):
        for name, value in attributes:
            if name in ("href", "src") and value is not None:
                self.links.append(value)


def check_quick(arguments):
    folder = arguments.dir / QUICK
    errors = 0
    pages = sorted(folder.glob("*.html"))
    if not (folder / "index.html").is_file():
        errors += fail("the quick guide has no index.html")
    if len(pages) != len(arguments.languages):
        errors += fail(f"{len(pages)} quick guide pages for {len(arguments.languages)} languages")
    for page in pages:
        parser = Links()
        parser.feed(page.read_text(encoding="utf-8"))
        if not parser.links:
            errors += fail(f"{page.name} links to nothing")
        for link in parser.links:
            parts = urllib.parse.urlsplit(link)
            if parts.scheme or parts.netloc or link.startswith("/"):
                errors += fail(f"{page.name} links outside: {link}")
                continue
            if not parts.path:
                continue
            target = (page.parent / urllib.parse.unquote(parts.path)).resolve()
            if not target.is_file():
                errors += fail(f"{page.name} links to a file that is not there: {link}")
    return errors


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("check", choices=["files", "pdf", "first-pages", "text", "translations", "quick"])
    parser.add_argument("--dir", type=pathlib.Path, required=True, help="the rendered guides")
    parser.add_argument("--source-dir", type=pathlib.Path, required=True)
    parser.add_argument("--snapshots", type=pathlib.Path)
    parser.add_argument("--languages", nargs="+", required=True)
    arguments = parser.parse_args()
    checks = {
        "files": check_files, "pdf": check_pdf, "first-pages": check_first_pages,
        "text": check_text, "translations": check_translations, "quick": check_quick,
    }
    errors = checks[arguments.check](arguments)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
