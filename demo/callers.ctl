maxlog   MAX.LOG
callers  Misc\recent.mec
days     3
system   The Sample Board
exclude  Sysop Sam
exclude  New Caller
c_header lightred
c_system yellow
c_table  lightcyan
c_line   cyan
c_data   green
c_name   lightgreen
