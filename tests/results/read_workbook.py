"""Prints what an independent reader finds in a workbook, as JSON, for the report tests.

Usage: read_workbook.py WORKBOOK
"""
import json
import sys
import zipfile

import openpyxl


def side(border_side):
    color = border_side.color.rgb if border_side.color is not None else None
    return {"style": border_side.style, "color": color}


def cell_record(cell):
    return {
        "value": cell.value,
        "type": cell.data_type,
        "font": {"name": cell.font.name, "size": cell.font.sz, "bold": bool(cell.font.b)},
        "alignment": {
            "horizontal": cell.alignment.horizontal,
            "vertical": cell.alignment.vertical,
            "wrap": bool(cell.alignment.wrap_text),
        },
        "border": {
            "left": side(cell.border.left),
            "right": side(cell.border.right),
            "top": side(cell.border.top),
            "bottom": side(cell.border.bottom),
        },
    }


def main(path):
    with zipfile.ZipFile(path) as archive:
        broken = archive.testzip()
    # Opened by the reader itself, so that a workbook named .xls is not refused for its name.
    with open(path, "rb") as stream:
        workbook = openpyxl.load_workbook(stream)
    sheet = workbook.active
    fmt = sheet.sheet_format
    result = {
        "archiveIntact": broken is None,
        "sheets": workbook.sheetnames,
        "defaultRowHeight": fmt.defaultRowHeight,
        # Each group of columns with a width of its own, as the first and last column (from 1)
        # and the width.
        "columnWidths": [
            [dim.min, dim.max, dim.width]
            for dim in sheet.column_dimensions.values()
            if dim.customWidth
        ],
        # The height of each row as a reader shows it: its own, or else the sheet's default.
        "rowHeights": [
            sheet.row_dimensions[row].height
            if sheet.row_dimensions[row].customHeight
            else fmt.defaultRowHeight
            for row in range(1, sheet.max_row + 1)
        ],
        "frozenPanes": sheet.freeze_panes,
        "autoFilter": sheet.auto_filter.ref,
        "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
        "maxRow": sheet.max_row,
        "maxColumn": sheet.max_column,
        "rows": [[cell_record(c) for c in row] for row in sheet.iter_rows()],
        # The values of every other sheet, by its name, row by row.
        "otherSheets": {
            other.title: {
                "values": [list(row) for row in other.iter_rows(values_only=True)],
                "autoFilter": other.auto_filter.ref,
                "frozenPanes": other.freeze_panes,
            }
            for other in workbook.worksheets[1:]
        },
    }
    json.dump(result, sys.stdout, ensure_ascii=True)


if __name__ == "__main__":
    main(sys.argv[1])
