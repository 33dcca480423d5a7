"""Prints what a workbook holds, one fact a line, for the export tests to compare.

    sheets <name>,<name>,...
    width <column> <width>          (first sheet, columns with a width of their own)
    font <name> <size>              (every distinct font used by a cell of the first sheet)
    <cell> <type> <format> <value>  (first sheet; type s = shared string, n = number,
                                     value as stored in the sheet, format by openpyxl)

With --all-sheets after the path, the cells of every sheet follow, each as <sheet>!<cell> ...
"""
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}


def main(path, all_sheets=False):
    book = openpyxl.load_workbook(path)
    print("sheets " + ",".join(book.sheetnames))
    sheet = book.worksheets[0]
    for letter, dim in sorted(sheet.column_dimensions.items()):
        if dim.customWidth:
            for col in range(dim.min, dim.max + 1):
                print("width %s %s" % (openpyxl.utils.get_column_letter(col), dim.width))
    fonts = set()
    for row in sheet.iter_rows():
        for cell in row:
            fonts.add("%s %g" % (cell.font.name, cell.font.sz))
    for font in sorted(fonts):
        print("font " + font)

    # Types and stored values straight from the sheet's XML, formats through openpyxl.
    with zipfile.ZipFile(path) as z:
        strings = [si.findtext("m:t", "", NS) for si in
                   ET.fromstring(z.read("xl/sharedStrings.xml")).findall("m:si", NS)] \
            if "xl/sharedStrings.xml" in z.namelist() else []
        count = len(book.worksheets) if all_sheets else 1
        for index in range(count):
            sheet = book.worksheets[index]
            prefix = sheet.title + "!" if all_sheets else ""
            xml = ET.fromstring(z.read("xl/worksheets/sheet%d.xml" % (index + 1)))
            for c in xml.iter("{%s}c" % NS["m"]):
                ref = c.get("r")
                kind = c.get("t", "n")
                raw = c.findtext("m:v", "", NS)
                value = strings[int(raw)] if kind == "s" else raw
                print("%s%s %s %s %s" % (prefix, ref, kind, sheet[ref].number_format, value))


if __name__ == "__main__":
    main(sys.argv[1], "--all-sheets" in sys.argv[2:])
