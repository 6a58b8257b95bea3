// Names of the files the solver programs and the result reader exchange. Names are exact:
// file systems here are case-sensitive.
#pragma once

namespace core {

// Control files in the solver folder (the current folder of the solver programs).
inline constexpr const char* CONTROL_FILE_NAME = "VELKORA5.KX5";
inline constexpr const char* WAVE_CONTROL_FILE_NAME = "VELKWAVE.KX5";
inline constexpr const char* WAVE_LIST_FILE_NAME = "VlkWave1.KX5";

// Model header and store files in the work folder.
inline constexpr const char* MODEL_HEADER_FILE_NAME = "VlkCal00.KX5";
inline constexpr const char* MODEL_NAMES_FILE_NAME = "VlkCal01.KX5";
inline constexpr const char* MODEL_LABELS_FILE_NAME = "VlkCal02.KX5";
inline constexpr const char* MODEL_SHORT_FILE_NAME = "VlkCal03.KX5";
inline constexpr const char* MODEL_WAVE_TABLE_FILE_NAME = "VlkCal04.KX5";
inline constexpr const char* MODEL_REAL_FILE_NAME = "VlkCal05.KX5";
inline constexpr const char* MODEL_PAIR_FILE_NAME = "VlkCal06.KX5";

// Per-case result and history files: "W", the case in two digits, then these parts.
inline constexpr const char* RESULT_FILE_PREFIX = "W";
inline constexpr const char* RESULT_SHORT_FILE_PART = "Rsp01.KX5";
inline constexpr const char* RESULT_LONG_FILE_PART = "Rsp02.KX5";
inline constexpr const char* RESULT_REAL_FILE_PART = "Rsp03.KX5";
inline constexpr const char* RESULT_PAIR_FILE_PART = "Rsp04.KX5";
inline constexpr const char* HISTORY_SHORT_FILE_PART = "Stp01.KX5";
inline constexpr const char* HISTORY_REAL_FILE_PART = "Stp03.KX5";
inline constexpr const char* HISTORY_EMPTY_FILE_PART = "Stp04.KX5";
// Added to a result file's name while a run writes it over (see FileUnits::OpenDirectAnew).
inline constexpr const char* SET_ASIDE_SUFFIX = "~";

// Other work files.
inline constexpr const char* DEVICE_HISTORY_SPILL_FILE_NAME = "FDwork61.kx5";
inline constexpr const char* ELEMENT_HISTORY_FILE_PATTERN = "U_______.KX5";

// Data folder and solver folder files.
inline constexpr const char* PRECHECK_REPORT_FILE_NAME = "PreCheck.txt";
// The response program's warnings of a run whose results stand but whose step scheme chattered:
// one line per analysis case, written only when there is one (an earlier run's is removed first).
inline constexpr const char* RESPONSE_WARNING_FILE_NAME = "ResponseWarning.txt";
inline constexpr const char* VERSION_FILE_NAME = "Version.kx5";

// Wave record files: the wave's name and this extension, in the wave folder.
inline constexpr const char* WAVE_RECORD_EXTENSION = ".kx5";

// Keyword device catalogues installed in the solver folder.
inline constexpr const char* CATALOGUE_BSHDRB01 = "BSHDRB01.KX5";
inline constexpr const char* CATALOGUE_YGHDRB01 = "YGHDRB01.KX5";
inline constexpr const char* CATALOGUE_TGHDRB01 = "TGHDRB01.KX5";
inline constexpr const char* CATALOGUE_OLLPRB01 = "OLLPRB01.KX5";
inline constexpr const char* CATALOGUE_STLPRB01 = "STLPRB01.KX5";
inline constexpr const char* CATALOGUE_OLLPRB02 = "OLLPRB02.KX5";
inline constexpr const char* CATALOGUE_BSLPRB02 = "BSLPRB02.KX5";
inline constexpr const char* CATALOGUE_BSLPRB01 = "BSLPRB01.KX5";
inline constexpr const char* CATALOGUE_SWLPRB01 = "SWLPRB01.KX5";
inline constexpr const char* CATALOGUE_ADLPRB01 = "ADLPRB01.KX5";
inline constexpr const char* CATALOGUE_SWSNRB01 = "SWSNRB01.KX5";
inline constexpr const char* CATALOGUE_SMSNRB01 = "SMSNRB01.KX5";
inline constexpr const char* CATALOGUE_ADSNRB01 = "ADSNRB01.KX5";
inline constexpr const char* CATALOGUE_BSERRB01 = "BSERRB01.KX5";
inline constexpr const char* CATALOGUE_BSHDRK01 = "BSHDRK01.KX5";
inline constexpr const char* CATALOGUE_TKVEDP01 = "TKVEDP01.KX5";
inline constexpr const char* CATALOGUE_SWVEDP01 = "SWVEDP01.KX5";
inline constexpr const char* CATALOGUE_TGVEDP01 = "TGVEDP01.KX5";

// Numbered device catalogues installed in the solver folder.
inline constexpr const char* CATALOGUE_CLB10051 = "CLB10051.KX5";
inline constexpr const char* CATALOGUE_LSP10911 = "LSP10911.KX5";
inline constexpr const char* CATALOGUE_HID11101 = "HID11101.KX5";
inline constexpr const char* CATALOGUE_OIL11102 = "OIL11102.KX5";
inline constexpr const char* CATALOGUE_HBD11103 = "HBD11103.KX5";
inline constexpr const char* CATALOGUE_OIL11104 = "OIL11104.KX5";
inline constexpr const char* CATALOGUE_KYD11105 = "KYD11105.KX5";
inline constexpr const char* CATALOGUE_RDT11011 = "RDT11011.KX5";
inline constexpr const char* CATALOGUE_RDT11012 = "RDT11012.KX5";
inline constexpr const char* CATALOGUE_PSA11021 = "PSA11021.KX5";
inline constexpr const char* CATALOGUE_BMD11121 = "BMD11121.KX5";
inline constexpr const char* CATALOGUE_RDT13001 = "RDT13001.KX5";

}  // namespace core
