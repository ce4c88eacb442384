#!/usr/bin/env python3
"""Renders the user guides from one HTML source per language.

Each source (en.html, de.html, ja.html) gives two PDF files, the dark one for the screen and
the light one for paper, which differ only in their colour stylesheet. The "In short" boxes of
every source also become that language's page of the one-page quick guide, which is written
into q85_tarv_quick_guide/ beside the PDF files, with links to the installed guides.

The sources are well-formed XHTML so that they can be read without anything beyond the
standard library. Elements marked data-when="site" or data-when="no-site" are kept only when
the build has (or has no) web site address; data-fill marks text the build fills in.
"""

import argparse
import concurrent.futures
import copy
import os
import pathlib
import subprocess
import sys
import time
import urllib.parse
import xml.etree.ElementTree as ET

GUIDE_PREFIX = "Q85 Tarv User Guide-"
QUICK_FOLDER = "q85_tarv_quick_guide"
QUICK_STYLESHEET = "quick.css"
# The quick guide takes its colours from the guides' own sheets: dark, light where asked for.
QUICK_COLOURS = (("dark.css", None), ("light.css", "(prefers-color-scheme: light), print"))


def guide_file_name(language, dark):
    return GUIDE_PREFIX + language + ("_D" if dark else "") + ".pdf"


def quick_page_name(language, languages):
    """The first language built is the quick guide's index page; the others sit beside it."""
    return "index.html" if language == languages[0] else language.lower() + ".html"


def classes(element):
    return element.get("class", "").split()


def remove_child(parent, child):
    """Removes an element but keeps the text that follows it."""
    tail = child.tail or ""
    index = list(parent).index(child)
    if index > 0:
        previous = parent[index - 1]
        previous.tail = (previous.tail or "") + tail
    else:
        parent.text = (parent.text or "") + tail
    parent.remove(child)


def unwrap_child(parent, child):
    """Replaces an element by its content."""
    index = list(parent).index(child)
    lead = child.text or ""
    if index > 0:
        previous = parent[index - 1]
        previous.tail = (previous.tail or "") + lead
    else:
        parent.text = (parent.text or "") + lead
    grandchildren = list(child)
    for offset, grandchild in enumerate(grandchildren):
        parent.insert(index + 1 + offset, grandchild)
    if grandchildren:
        last = grandchildren[-1]
        last.tail = (last.tail or "") + (child.tail or "")
    elif index > 0:
        parent[index - 1].tail = (parent[index - 1].tail or "") + (child.tail or "")
    else:
        parent.text = (parent.text or "") + (child.tail or "")
    parent.remove(child)


def remove_matching(root, predicate):
    for parent in list(root.iter()):
        for child in list(parent):
            if predicate(child):
                remove_child(parent, child)


def plain_text(element):
    return " ".join("".join(element.itertext()).split())


def meta(root, name):
    for element in root.iter("meta"):
        if element.get("name") == name:
            return element.get("content", "")
    raise SystemExit(f"the source has no <meta name=\"{name}\">")


class Settings:
    def __init__(self, arguments):
        self.source_dir = pathlib.Path(arguments.source_dir).resolve()
        self.out_dir = pathlib.Path(arguments.out_dir).resolve()
        self.languages = [language.upper() for language in arguments.languages]
        self.version = arguments.version
        self.site = arguments.site.rstrip("/")
        self.weasyprint = arguments.weasyprint
        self.jobs = max(1, arguments.jobs)


def read_source(settings, language):
    path = settings.source_dir / (language.lower() + ".html")
    root = ET.parse(path).getroot()
    if root.get("lang", "").upper() != language:
        raise SystemExit(f"{path.name}: <html lang> is {root.get('lang')!r}, expected {language.lower()!r}")

    # The window figure is the same in every language: one outline, taken from its own file.
    for parent in list(root.iter()):
        for index, child in enumerate(list(parent)):
            if child.get("data-fill") == "window-map":
                outline = ET.parse(settings.source_dir / "window-map.html").getroot()
                outline.tail = child.tail
                parent.remove(child)
                parent.insert(index, outline)

    wanted = "site" if settings.site else "no-site"
    remove_matching(root, lambda e: e.get("data-when") not in (None, wanted))
    for element in root.iter():
        element.attrib.pop("data-when", None)
        fill = element.get("data-fill")
        if fill in ("version", "site"):
            for child in list(element):
                element.remove(child)
            element.text = settings.version if fill == "version" else settings.site
            del element.attrib["data-fill"]
    return root


def sections_with_titles(root):
    for section in root.iter("section"):
        heading = section.find("h2")
        if section.get("id") and heading is not None:
            yield section, heading


def fill_contents(root):
    for nav in root.iter("nav"):
        if nav.get("data-fill") != "toc":
            continue
        del nav.attrib["data-fill"]
        ET.SubElement(nav, "h2").text = meta(root, "q85-contents-title")
        entries = ET.SubElement(nav, "ul")
        for section, heading in sections_with_titles(root):
            link = ET.SubElement(ET.SubElement(entries, "li"), "a", href="#" + section.get("id"))
            link.text = plain_text(heading)


def add_stylesheets(root, hrefs):
    head = root.find("head")
    for href in hrefs:
        ET.SubElement(head, "link", rel="stylesheet", href=href)


def serialise(root):
    return "<!DOCTYPE html>\n" + ET.tostring(root, encoding="unicode", method="html") + "\n"


def use_quick_texts(root, quick):
    """data-quick-text holds an element's text on the quick guide page (the cover's subtitle)."""
    for element in root.iter():
        text = element.attrib.pop("data-quick-text", None)
        if text is not None and quick:
            for child in list(element):
                element.remove(child)
            element.text = text


def guide_document(settings, source):
    root = copy.deepcopy(source)
    remove_matching(root, lambda e: "quick-only" in classes(e))
    use_quick_texts(root, quick=False)
    fill_contents(root)
    return root


def quick_document(settings, language, source):
    """The quick guide page of one language: the cover, the "In short" boxes, the guide links."""
    lang = language.lower()
    root = ET.Element("html", lang=lang)
    head = ET.SubElement(root, "head")
    ET.SubElement(head, "meta", charset="utf-8")
    ET.SubElement(head, "meta", name="viewport", content="width=device-width, initial-scale=1")
    ET.SubElement(head, "title").text = meta(source, "q85-quick-title")
    for sheet, media in QUICK_COLOURS:
        ET.SubElement(head, "link", rel="stylesheet", href=sheet, **({"media": media} if media else {}))
    ET.SubElement(head, "link", rel="stylesheet", href=QUICK_STYLESHEET)
    body = ET.SubElement(root, "body")

    cover = copy.deepcopy(source.find("body/header"))
    use_quick_texts(cover, quick=True)
    body.append(cover)

    others = ET.SubElement(body, "nav", {"class": "languages"})
    for other in settings.languages:
        name = meta(read_source(settings, other), "q85-language-name")
        if other == language:
            ET.SubElement(others, "span").text = name
        else:
            ET.SubElement(others, "a", href=quick_page_name(other, settings.languages), hreflang=other.lower()).text = name

    main = ET.SubElement(body, "main")
    ids = set()
    for section, heading in sections_with_titles(source):
        summary = section.find("aside[@class='quick']")
        if summary is None:
            continue
        card = ET.SubElement(main, "section", id=section.get("id"))
        ids.add(section.get("id"))
        ET.SubElement(card, "h2").text = plain_text(heading)
        card.text = None
        for child in summary:
            card.append(copy.deepcopy(child))

    links = copy.deepcopy(source.find(".//div[@id='quick-links']"))
    for item_list in links.iter("ul"):
        for item in list(item_list):
            guide = item.get("data-guide", "")
            guide_language = guide.removesuffix("_D")
            if guide_language not in settings.languages:
                remove_child(item_list, item)
                continue
            del item.attrib["data-guide"]
            anchor = ET.Element("a", href="../" + urllib.parse.quote(guide_file_name(guide_language, guide.endswith("_D"))))
            anchor.text, item.text = item.text, None
            for child in list(item):
                item.remove(child)
                anchor.append(child)
            item.append(anchor)
    body.append(links)

    # Links inside the boxes point at chapters of the full guide: keep those the page has.
    for parent in list(root.iter()):
        for child in list(parent):
            if child.tag == "a" and child.get("href", "").startswith("#") and child.get("href")[1:] not in ids:
                unwrap_child(parent, child)
    return root


def run_weasyprint(settings, html_path, pdf_path):
    partial = pdf_path.with_name(pdf_path.name + ".part")
    result = subprocess.run([settings.weasyprint, str(html_path), str(partial)],
                            capture_output=True, text=True)
    if result.returncode != 0 or not partial.is_file():
        partial.unlink(missing_ok=True)
        return f"weasyprint failed ({result.returncode})\n{result.stderr}"
    os.replace(partial, pdf_path)
    return result.stderr.strip()


def remove_stale_outputs(settings, quick_dir):
    """A language that is no longer built must not leave its old files behind."""
    wanted = {guide_file_name(language, dark) for language in settings.languages for dark in (True, False)}
    for path in settings.out_dir.glob(GUIDE_PREFIX + "*.pdf"):
        if path.name not in wanted:
            path.unlink()
    pages = {quick_page_name(language, settings.languages) for language in settings.languages}
    for path in quick_dir.glob("*.html"):
        if path.name not in pages:
            path.unlink()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--out-dir", required=True)
    parser.add_argument("--languages", nargs="+", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--site", default="")
    parser.add_argument("--weasyprint", default="weasyprint")
    parser.add_argument("--jobs", type=int, default=3)
    settings = Settings(parser.parse_args())

    started = time.monotonic()
    work_dir = settings.out_dir / "html"
    quick_dir = settings.out_dir / QUICK_FOLDER
    work_dir.mkdir(parents=True, exist_ok=True)
    quick_dir.mkdir(parents=True, exist_ok=True)
    remove_stale_outputs(settings, quick_dir)

    jobs = []
    for language in settings.languages:
        source = read_source(settings, language)
        for dark, colours in ((True, "dark.css"), (False, "light.css")):
            document = guide_document(settings, source)
            add_stylesheets(document, [(settings.source_dir / name).as_uri() for name in ("guide.css", colours)])
            html_path = work_dir / (language.lower() + ("-dark" if dark else "-print") + ".html")
            html_path.write_text(serialise(document), encoding="utf-8")
            jobs.append((html_path, settings.out_dir / guide_file_name(language, dark)))

        page = quick_dir / quick_page_name(language, settings.languages)
        page.write_text(serialise(quick_document(settings, language, source)), encoding="utf-8")
    for sheet in [QUICK_STYLESHEET] + [sheet for sheet, _ in QUICK_COLOURS]:
        (quick_dir / sheet).write_bytes((settings.source_dir / sheet).read_bytes())

    # A warning means a rule of the stylesheet was dropped: the guide would not look as written.
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(settings.jobs, len(jobs))) as pool:
        for (html_path, pdf_path), report in zip(jobs, pool.map(lambda job: run_weasyprint(settings, *job), jobs)):
            if report:
                failures.append(f"{pdf_path.name}: {report}")
                pdf_path.unlink(missing_ok=True)
    if failures:
        print("\n".join(failures), file=sys.stderr)
        return 1

    print(f"user guides: {len(jobs)} PDF files and {len(settings.languages)} quick guide pages "
          f"({', '.join(settings.languages)}) in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
