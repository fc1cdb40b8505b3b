#!/usr/bin/env python3
"""
Brelvik Tessellar example: Simple CSV Analysis

This small program shows how to work with CSV files using only Python's
standard library:

  1. It writes four rows of sample data (a month and a value) to a CSV file.
  2. It works out the total, the average and the highest value.
  3. It writes a short text report and prints it.

Everything is saved in the folder "csv_analysis_output", which is created
next to where the program runs. No extra packages are needed.
"""

import csv
import os
import subprocess
import sys
from datetime import datetime

# tkinter shows the small "done" window. The program works without it too.
try:
    import tkinter as tk
    from tkinter import messagebox
except ImportError:
    tk = None
    messagebox = None


OUTPUT_FOLDER = "csv_analysis_output"

# The sample data: (month, value)
SAMPLE_ROWS = [
    ("Jan", 120),
    ("Feb", 135),
    ("Mar", 128),
    ("Apr", 155),
]


def write_csv(path, rows):
    """Write the rows to a CSV file with the header "month,value"."""
    with open(path, "w", newline="", encoding="utf-8") as csv_file:
        writer = csv.writer(csv_file)
        writer.writerow(["month", "value"])
        for month, value in rows:
            writer.writerow([month, value])


def read_values(path):
    """Read the CSV file back and return the numbers of the "value" column."""
    values = []
    with open(path, newline="", encoding="utf-8") as csv_file:
        for row in csv.DictReader(csv_file):
            values.append(int(row["value"]))
    return values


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


def main():
    output_folder = os.path.abspath(OUTPUT_FOLDER)
    os.makedirs(output_folder, exist_ok=True)

    # A time stamp in the file names keeps earlier results from being overwritten.
    stamp = datetime.now().strftime("%Y%m%d_%H%M%S")
    csv_path = os.path.join(output_folder, f"sample_data_{stamp}.csv")
    report_path = os.path.join(output_folder, f"sample_report_{stamp}.txt")

    write_csv(csv_path, SAMPLE_ROWS)

    values = read_values(csv_path)
    total = sum(values)
    average = round(total / len(values), 2)
    highest = max(values)

    report_lines = [
        "Brelvik Tessellar - CSV Analysis Example",
        "=" * 60,
        f"CSV file written: {csv_path}",
        f"Total: {total}",
        f"Average: {average}",
        f"Highest: {highest}",
    ]

    with open(report_path, "w", encoding="utf-8") as report_file:
        report_file.write("\n".join(report_lines) + "\n")

    for line in report_lines:
        print(line)

    print("CSV analysis completed successfully.")
    print(f"Output folder: {output_folder}")
    print(f"CSV file: {csv_path}")
    print(f"Report file: {report_path}")

    ask_to_open_folder("CSV Analysis Complete", "CSV analysis completed successfully.", output_folder)


if __name__ == "__main__":
    main()
