# Reads the tidy and the wide CSV of tidy_csv_check.py's screen back with R's read.csv: every
# value as written, the numbers as numbers, and the wide sheet's replicate columns rebuilt
# from the long file. Usage: Rscript tidy_csv_check.R LONG_CSV WIDE_CSV
args <- commandArgs(trailingOnly = TRUE)
fail <- function(...) { message(...); quit(status = 1) }

texts <- function(path) read.csv(path, colClasses = "character", na.strings = character(0),
                                 check.names = FALSE, encoding = "UTF-8")
long <- texts(args[1])
wide <- texts(args[2])
if (nrow(long) != 10) fail("long rows: ", nrow(long))
if (!identical(names(long), c("Plate", "Well", "Name", "replicate", "replication_num", "day_num",
                              "source_file", "source_row", "value", "value_num")))
  fail("long columns: ", paste(names(long), collapse = ","))

expect <- function(well, rep, text) {
  got <- long$value[long$Well == well & long$replicate == rep]
  if (!identical(got, text)) fail(well, " ", rep, ": ", paste(got, collapse = "|"), " not ", text)
}
expect("A01", "A", "0.1")
expect("A02", "A", "some text")
expect("A03", "A", "2002-05-12T10:31:08")
expect("A04", "A", "#N/A")
expect("A05", "A", "TRUE")
expect("A06", "A", "1e-300")
expect("A03", "B", "-7")
for (name in c("comma, \"quoted\"", "\u00dcn\u00efcode \u00b5M", " leading space", "line\nbreak"))
  if (!(name %in% long$Name)) fail("the name ", name, " did not read back")

# The wide sheet's replicate columns, rebuilt from the long file by key and replicate.
for (i in seq_len(nrow(wide))) {
  for (letter in c("A", "B")) {
    got <- long$value[long$Plate == wide$Plate[i] & long$Well == wide$Well[i] &
                      long$replicate == letter]
    if (length(got) == 0) got <- ""
    if (!identical(got, wide[[letter]][i]))
      fail(wide$Well[i], " ", letter, ": long ", got, ", wide ", wide[[letter]][i])
  }
}

typed <- read.csv(args[1], check.names = FALSE, encoding = "UTF-8")
if (!is.numeric(typed$value_num)) fail("value_num is not numeric")
if (!is.integer(typed$source_row)) fail("source_row is not whole numbers")
if (typed$value_num[typed$Well == "A06"] != 1e-300) fail("1e-300 did not read back")
if (typed$value_num[typed$Well == "A07"] != 123456789.125) fail("123456789.125 did not read back")
if (!is.na(typed$value_num[typed$Well == "A02"])) fail("text has a number")
when <- as.POSIXct(long$value[long$Well == "A03" & long$replicate == "A"],
                   format = "%Y-%m-%dT%H:%M:%S", tz = "UTC")
if (is.na(when) || format(when, "%Y %m %d %H %M %S") != "2002 05 12 10 31 08")
  fail("the date did not read back")
cat("R read both files back\n")
