#!/usr/bin/env python3
"""
Brelvik Tessellar example: Gold & Silver Yahoo Finance

This program downloads daily gold and silver prices for the last 12 months
and the last 5 years, prints the latest prices, saves the prices as CSV files
and draws two charts.

Where the prices come from, in the order they are tried:

  1. Yahoo Finance futures      (yfinance package, tickers GC=F and SI=F)
  2. Yahoo Finance spot metals  (yfinance package, tickers XAUUSD=X and XAGUSD=X)
  3. Stooq spot metals CSV      (a plain CSV download from stooq.com)

If none of them works (for example when the computer is offline), the program
makes up smooth demo prices so that you can still see the CSV files and charts.
The demo prices are NOT real market data.

Packages needed: yfinance, pandas, matplotlib
(pandas and matplotlib are needed even for the offline demo data.)

Everything is saved in the folder "gold_silver_output", which is created next
to where the program runs.
"""

import io
import math
import os
import subprocess
import sys
import urllib.parse
import urllib.request

# tkinter shows the small "done" window. The program works without it too.
try:
    import tkinter as tk
    from tkinter import messagebox
except ImportError:
    tk = None
    messagebox = None


OUTPUT_FOLDER = "gold_silver_output"

STOOQ_CSV_URL = "https://stooq.com/q/d/l/"

# Seconds to wait for a web site before giving up on it.
NETWORK_TIMEOUT = 20

DEMO_SOURCE_NAME = "Offline demo data"


# ---------------------------------------------------------------------------
# Cleaning up downloaded prices
# ---------------------------------------------------------------------------

def close_prices(frame):
    """Return the "Close" column of a price table as numbers, or raise an error."""
    import pandas as pd

    if frame is None or len(frame) == 0:
        raise ValueError("No rows returned")

    # yfinance may label its columns with two header levels, such as
    # ("Close", "GC=F"). Keep only the first level: "Close".
    if frame.columns.nlevels == 2:
        frame = frame.copy()
        frame.columns = frame.columns.get_level_values(0)

    if "Close" not in frame.columns:
        raise ValueError("No Close column returned")

    close = pd.to_numeric(frame["Close"], errors="coerce").dropna()
    if close.empty:
        raise ValueError("Close column was empty")
    return close


# ---------------------------------------------------------------------------
# The price sources
# ---------------------------------------------------------------------------

def download_from_yahoo(ticker, years):
    """Daily closing prices of one Yahoo Finance ticker."""
    import yfinance as yf

    frame = yf.download(
        ticker,
        period=f"{years}y",
        interval="1d",
        auto_adjust=True,
        progress=False,
        timeout=NETWORK_TIMEOUT,
    )
    return close_prices(frame)


def yahoo_futures(years):
    return download_from_yahoo("GC=F", years), download_from_yahoo("SI=F", years)


def yahoo_spot(years):
    return download_from_yahoo("XAUUSD=X", years), download_from_yahoo("XAGUSD=X", years)


def download_from_stooq(symbol, years):
    """Daily closing prices of one Stooq symbol, limited to the last `years` years."""
    import pandas as pd

    query = urllib.parse.urlencode({"s": symbol, "i": "d"})
    request = urllib.request.Request(
        f"{STOOQ_CSV_URL}?{query}",
        headers={"User-Agent": "Mozilla/5.0 (Brelvik Tessellar example)"},
    )
    with urllib.request.urlopen(request, timeout=NETWORK_TIMEOUT) as response:
        text = response.read().decode("utf-8", errors="replace")

    frame = pd.read_csv(io.StringIO(text))
    if "Date" not in frame.columns or "Close" not in frame.columns:
        raise ValueError(f"Stooq CSV for {symbol} has no Date and Close columns")

    frame["Date"] = pd.to_datetime(frame["Date"], errors="coerce")
    frame = frame.dropna(subset=["Date"]).sort_values("Date")
    start = pd.Timestamp.today().normalize() - pd.DateOffset(years=years)
    frame = frame[frame["Date"] >= start].set_index("Date")
    return close_prices(frame)


def stooq_spot(years):
    return download_from_stooq("xauusd", years), download_from_stooq("xagusd", years)


# Tried in this order; the first one that works is used.
SOURCES = [
    ("Yahoo Finance futures", yahoo_futures),
    ("Yahoo Finance spot metals", yahoo_spot),
    ("Stooq spot metals CSV", stooq_spot),
]


# ---------------------------------------------------------------------------
# Offline demo data
# ---------------------------------------------------------------------------

def demo_series(years, base, swing):
    """A smooth made-up price curve with one value per day, ending today."""
    import pandas as pd

    count = max(260, int(365 * years))
    dates = pd.date_range(end=pd.Timestamp.today().normalize(), periods=count, freq="D")
    values = [base + i / count * swing * 0.7 + math.sin(i / 35) * swing for i in range(count)]
    return pd.Series(values, index=dates, name="Close")


def demo_prices(years):
    gold = demo_series(years, base=2300, swing=180)
    silver = demo_series(years, base=28, swing=4)
    return gold, silver


# ---------------------------------------------------------------------------
# Getting the prices for one period
# ---------------------------------------------------------------------------

def load_prices(years):
    """Return (gold, silver, source name) for the last `years` years."""
    errors = []
    for name, fetch in SOURCES:
        print(f"Trying source: {name}...")
        try:
            gold, silver = fetch(years)
        except Exception as error:
            # A missing package or a network problem only rules out this source.
            print(f"  Failed: {error}")
            errors.append(error)
            continue
        print(f"Using source: {name}")
        return gold, silver, name

    print("All live sources failed. Using offline demo data so the example can still run.")
    print("Live-source errors:")
    for error in errors:
        print(f" - {error}")
    gold, silver = demo_prices(years)
    return gold, silver, DEMO_SOURCE_NAME


# ---------------------------------------------------------------------------
# Saving the results
# ---------------------------------------------------------------------------

def save_csv(series, path):
    """Save a price series as a CSV file with a Date and a Close column."""
    table = series.rename("Close").to_frame()
    table.index.name = "Date"
    table.to_csv(path, date_format="%Y-%m-%d")


def save_chart(gold, silver, title, source_name, path):
    """Draw gold and silver prices in one chart and save it as a PNG file."""
    import matplotlib

    matplotlib.use("Agg")  # draw straight into a file; no window is needed
    import matplotlib.pyplot as plt

    figure, axes = plt.subplots(figsize=(11, 6))
    axes.plot(gold.index, gold.values, label="Gold")
    axes.plot(silver.index, silver.values, label="Silver")
    axes.set_title(f"{title}\nSource: {source_name}")
    axes.set_xlabel("Date")
    axes.set_ylabel("Price in USD")
    axes.grid(True, alpha=0.3)
    axes.legend()
    figure.tight_layout()
    figure.savefig(path, dpi=150)
    plt.close(figure)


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
    print("Brelvik Tessellar - Gold & Silver Example")
    print("Downloading data. Yahoo Finance is tried first; Stooq is used as fallback if needed.")
    print()

    output_folder = os.path.abspath(OUTPUT_FOLDER)
    os.makedirs(output_folder, exist_ok=True)

    gold_1y, silver_1y, source_1y = load_prices(1)
    gold_5y, silver_5y, source_5y = load_prices(5)

    print("Latest available prices:")
    print(f"Gold:   US${gold_1y.iloc[-1]:,.2f}")
    print(f"Silver: US${silver_1y.iloc[-1]:,.2f}")
    print(f"12-month source: {source_1y}")
    print(f"5-year source:   {source_5y}")

    csv_files = [
        (gold_1y, os.path.join(output_folder, "gold_12_months.csv")),
        (silver_1y, os.path.join(output_folder, "silver_12_months.csv")),
        (gold_5y, os.path.join(output_folder, "gold_5_years.csv")),
        (silver_5y, os.path.join(output_folder, "silver_5_years.csv")),
    ]
    for series, path in csv_files:
        save_csv(series, path)

    chart_12_months = os.path.join(output_folder, "gold_silver_12_months.png")
    chart_5_years = os.path.join(output_folder, "gold_silver_5_years.png")
    save_chart(gold_1y, silver_1y, "Gold and Silver - Last 12 Months", source_1y, chart_12_months)
    save_chart(gold_5y, silver_5y, "Gold and Silver - Last 5 Years", source_5y, chart_5_years)

    print("Files created:")
    for _, path in csv_files:
        print(f"CSV:    {path}")
    for path in (chart_12_months, chart_5_years):
        print(f"Chart:  {path}")
    print("Done.")

    print("Report created successfully.")
    print(f"Output folder: {output_folder}")

    ask_to_open_folder("Report Complete", "Gold & Silver report created successfully.", output_folder)


if __name__ == "__main__":
    main()
