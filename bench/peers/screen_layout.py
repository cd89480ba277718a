"""What every peer shares with PELGRO about a screen: the order in which sub-folders and
files are taken, and the fixed output headers. One place, so that the peers cannot drift
apart from each other (the benchmark compares their output grids cell by cell)."""
import os

HEADER_MAP = {
    "cell plate #": "plate_96",
    "cell plate wells ##": "well_96",
    "compound id": "chem_id",
    "compound #": "chem_num",
}
ID_COLUMNS = ["screen_num", "row_num", "vic_num", "plate_384", "well_384", "plate_id"]


def sorted_names(names):
    """Names by name ignoring case, ties case-sensitively; hidden ones left out."""
    return sorted((n for n in names if not n.startswith(".")), key=lambda n: (n.lower(), n))


def sub_folder_files(folder):
    """(sub-folder, [file paths]) for every immediate sub-folder, in run order."""
    for sub in sorted_names(os.listdir(folder)):
        path = os.path.join(folder, sub)
        if os.path.isdir(path):
            yield path, [os.path.join(path, n) for n in sorted_names(os.listdir(path))
                         if os.path.isfile(os.path.join(path, n))]


def screen_files(folder):
    """Every file of every immediate sub-folder, in run order."""
    for _, files in sub_folder_files(folder):
        yield from files
