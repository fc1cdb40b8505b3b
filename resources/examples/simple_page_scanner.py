#!/usr/bin/env python3
"""
Brelvik Tessellar example: Simple Page Scanner

This program reads one web page, lists every link on it together with some
nearby information (the surrounding paragraph or list item, the link's title
and its accessibility label), and saves three reports:

  - a plain text file (.txt)
  - a web page you can open in a browser (.html)
  - a PDF document (.pdf)

Packages needed: requests, beautifulsoup4, reportlab

Everything is saved in the folder "simple_page_scanner_output", which is
created next to where the program runs. To scan another page, change
PAGE_URL below.
"""

import html
import os
import subprocess
import sys
from datetime import datetime
from urllib.parse import urljoin

# tkinter shows the small "done" window. The program works without it too.
try:
    import tkinter as tk
    from tkinter import messagebox
except ImportError:
    tk = None
    messagebox = None


# The web page to scan.
PAGE_URL = "https://www.brelvik.com/folder_index.html"

OUTPUT_FOLDER = "simple_page_scanner_output"

USER_AGENT = "Brelvik Tessellar Simple Page Scanner"

# Seconds to wait for the web site before giving up.
TIMEOUT_SECONDS = 20

# The elements whose text counts as "nearby" a link: paragraph, list item,
# table row, division and section.
NEARBY_ELEMENTS = ["p", "li", "tr", "div", "section"]

LINK_COLOUR = "#0b5fa5"


# ---------------------------------------------------------------------------
# Reading the page
# ---------------------------------------------------------------------------

def fetch_page(url):
    """Download the page and return its HTML text."""
    import requests

    response = requests.get(url, timeout=TIMEOUT_SECONDS, headers={"User-Agent": USER_AGENT})
    response.raise_for_status()  # stop here on "404 Not Found" and the like
    return response.text


def link_type(url):
    """Sort a link into a simple category from how its address ends or starts."""
    address = url.lower().split("?", 1)[0]
    if address.endswith(".pdf"):
        return "PDF"
    if address.endswith((".html", ".htm", "/")):
        return "HTML / Web page"
    if address.endswith((".txt", ".csv", ".json", ".xml")):
        return "Data / Text"
    if address.startswith("mailto:"):
        return "Email"
    if address.startswith("tel:"):
        return "Phone"
    return "Link"


def nearby_information(anchor):
    """Text around a link that helps to tell what the link is about."""
    pieces = []

    def add(piece):
        if piece and piece not in pieces:
            pieces.append(piece)

    container = anchor.find_parent(NEARBY_ELEMENTS)
    if container is not None:
        add(container.get_text(" ", strip=True))

    title = (anchor.get("title") or "").strip()
    if title:
        add(f"Title: {title}")

    label = (anchor.get("aria-label") or "").strip()
    if label:
        add(f"Label: {label}")

    return " | ".join(pieces)[:500]


def find_links(page_html, page_url):
    """Return one dictionary per link on the page, in the order they appear."""
    from bs4 import BeautifulSoup

    soup = BeautifulSoup(page_html, "html.parser")
    links = []
    for anchor in soup.find_all("a", href=True):
        url = urljoin(page_url, anchor["href"].strip())
        links.append({
            "text": anchor.get_text(" ", strip=True) or "[No visible text]",
            "url": url,
            "type": link_type(url),
            "nearby": nearby_information(anchor),
        })
    return links


# ---------------------------------------------------------------------------
# Writing the reports
# ---------------------------------------------------------------------------

def write_text_report(path, links, page_url, scanned):
    lines = [
        "Simple Page Scanner report",
        f"Source: {page_url}",
        f"Scanned: {scanned}",
        "=" * 80,
        "",
    ]
    if not links:
        lines.append("No links found.")
    for number, link in enumerate(links, start=1):
        lines.append(f"{number}. {link['text']}")
        lines.append(f"   Type: {link['type']}")
        lines.append(f"   URL:  {link['url']}")
        if link["nearby"]:
            lines.append(f"   Nearby: {link['nearby']}")
        lines.append("")

    with open(path, "w", encoding="utf-8") as report:
        report.write("\n".join(lines) + "\n")


HTML_STYLE = """
body { font-family: Arial, sans-serif; max-width: 1100px; margin: 0 auto; padding: 24px; color: #222; }
h1 { margin-bottom: 8px; }
.info { background: #f2f2f2; color: #555; padding: 10px 14px; border-radius: 6px; margin-bottom: 18px; }
table { width: 100%; border-collapse: collapse; }
th, td { text-align: left; vertical-align: top; padding: 8px; border-bottom: 1px solid #ddd; }
th { background: #e6edf3; }
a { color: #0b5fa5; font-weight: bold; text-decoration: none; }
a:hover { text-decoration: underline; }
.url { color: #888; font-size: 0.85em; word-break: break-all; }
"""


def write_html_report(path, links, page_url, scanned):
    # html.escape turns characters such as < > & " into safe HTML codes,
    # so link texts from the page cannot break our report.
    e = html.escape
    rows = []
    for number, link in enumerate(links, start=1):
        rows.append(
            "<tr>"
            f"<td>{number}</td>"
            f"<td>{e(link['type'])}</td>"
            f"<td><a href=\"{e(link['url'])}\">{e(link['text'])}</a>"
            f"<div class=\"url\">{e(link['url'])}</div></td>"
            f"<td>{e(link['nearby'])}</td>"
            "</tr>"
        )

    page = f"""<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Brelvik - Simple Page Scanner</title>
<style>{HTML_STYLE}</style>
</head>
<body>
<h1>Brelvik — Simple Page Scanner</h1>
<div class="info">
Source: {e(page_url)}<br>
Scanned: {e(scanned)}<br>
Links found: {len(links)}
</div>
<table>
<tr><th>#</th><th>Type</th><th>Link</th><th>Nearby information</th></tr>
{chr(10).join(rows)}
</table>
</body>
</html>
"""
    with open(path, "w", encoding="utf-8") as report:
        report.write(page)


def write_pdf_report(path, links, page_url, scanned):
    from reportlab.lib import colors
    from reportlab.lib.pagesizes import letter
    from reportlab.lib.styles import ParagraphStyle, getSampleStyleSheet
    from reportlab.platypus import Paragraph, SimpleDocTemplate, Spacer

    styles = getSampleStyleSheet()
    title_style = ParagraphStyle("ScanTitle", parent=styles["Title"], fontSize=18, leading=22)
    info_style = ParagraphStyle("ScanInfo", parent=styles["Normal"], fontSize=9, leading=12,
                                textColor=colors.grey)
    link_style = ParagraphStyle("ScanLink", parent=styles["Normal"], fontSize=10, leading=13,
                                textColor=colors.HexColor(LINK_COLOUR))
    small_style = ParagraphStyle("ScanSmall", parent=styles["Normal"], fontSize=8, leading=10,
                                 textColor=colors.grey)

    # Paragraph understands a few HTML-like tags, so page text must be escaped.
    e = html.escape
    story = [
        Paragraph("Brelvik — Simple Page Scanner", title_style),
        Paragraph(f"Source: {e(page_url)}<br/>Scanned: {e(scanned)}<br/>Links found: {len(links)}",
                  info_style),
        Spacer(1, 12),
    ]
    for number, link in enumerate(links, start=1):
        story.append(Paragraph(f"{number}. {e(link['text'])} ({e(link['type'])})", link_style))
        story.append(Paragraph(e(link["url"]), small_style))
        if link["nearby"]:
            story.append(Paragraph(f"Nearby: {e(link['nearby'])}", small_style))
        story.append(Spacer(1, 4))

    document = SimpleDocTemplate(path, pagesize=letter, topMargin=45, bottomMargin=45,
                                 title="Brelvik - Simple Page Scanner")
    document.build(story)


# ---------------------------------------------------------------------------
# The "done" message
# ---------------------------------------------------------------------------

def open_folder(folder):
    """Open a folder in the computer's file manager."""
    try:
        if sys.platform.startswith("win"):
            os.startfile(folder)
        elif sys.platform == "darwin":
            subprocess.Popen(["open", folder])
        else:
            subprocess.Popen(["xdg-open", folder])
    except Exception as error:
        print(f"Could not open folder: {error}")


def ask_to_open_folder(title, first_line, folder):
    """Show a small yes/no window offering to open the output folder."""
    if tk is None:
        return
    try:
        root = tk.Tk()
        root.withdraw()  # we only want the question box, not an empty main window
        try:
            message = f"{first_line}\n\nFolder:\n{folder}\n\nOpen the folder now?"
            answer = messagebox.askyesno(title, message, parent=root)
        finally:
            root.destroy()
    except Exception as error:
        print(f"Notification not shown: {error}")
        return
    if answer:
        open_folder(folder)


# ---------------------------------------------------------------------------
# The program
# ---------------------------------------------------------------------------

def main():
    page_html = fetch_page(PAGE_URL)
    links = find_links(page_html, PAGE_URL)

    print(f"Simple Page Scanner source: {PAGE_URL}")
    print(f"Links found: {len(links)}")
    print()
    for link in links:
        print(f"[{link['type']}] {link['text']} -> {link['url']}")

    output_folder = os.path.abspath(OUTPUT_FOLDER)
    os.makedirs(output_folder, exist_ok=True)

    now = datetime.now()
    stamp = now.strftime("%Y%m%d_%H%M%S")
    scanned = now.strftime("%Y-%m-%d %H:%M:%S")
    base_name = os.path.join(output_folder, f"simple_page_scanner_{stamp}")

    reports = [base_name + ".txt", base_name + ".html", base_name + ".pdf"]
    write_text_report(reports[0], links, PAGE_URL, scanned)
    write_html_report(reports[1], links, PAGE_URL, scanned)
    write_pdf_report(reports[2], links, PAGE_URL, scanned)

    print("Page scanner completed successfully.")
    print(f"Output folder: {output_folder}")
    for report in reports:
        print(f" - {report}")

    ask_to_open_folder("Page Scanner Complete", "Simple Page Scanner completed successfully.", output_folder)


if __name__ == "__main__":
    main()
