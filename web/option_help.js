// What each option of the page does, in a scientist's words: its label,
// a short help text and the reference it follows, by the engine's name of
// the option (the command line's, unless `word` gives that).  The default
// is the engine's, added by the page.
'use strict';

const kOptionHelp = {
  'recalc': {
    label: 'Recalculation to 100 %',
    help: 'Anhydrous removes water and CO2 before the analysis is brought ' +
        'to 100 % (as the TAS diagram asks); hydrous keeps them; none ' +
        'leaves the analysis as given.',
    reference: 'Le Bas et al. (1986); Le Maitre et al. (2002)',
  },
  'co2': {
    label: 'CO2 in the norm',
    help: 'Where the CIPW norm puts the CO2 that a hydrous recalculation ' +
        'keeps: as calcite, magnesite and siderite (carbonates), as ' +
        'Na2CO3 first (na-carbonate), or elsewhere (other).',
    reference: 'Cross, Iddings, Pirsson and Washington (1902)',
  },
  'iron': {
    label: 'Iron of an analysis with total iron only',
    help: 'How FeO and Fe2O3 are split when only total iron is given: as ' +
        'measured, by Le Maitre\'s rules for volcanic or plutonic rocks, ' +
        'by Middlemost\'s, or by a fixed Fe3+/Fe.',
    reference: 'Le Maitre (1976); Middlemost (1989)',
  },
  'fe3-fraction': {
    label: 'Fe3+/Fe by atoms',
    help: 'The share of the iron atoms that are ferric, from 0 to 1, for ' +
        'the fixed split of the iron.',
    reference: 'Kress and Carmichael (1991) give it for a known fO2',
    default: '0.2',
  },
  'adjust-all-iron': {
    label: 'Split all iron',
    help: 'Split the total iron of every analysis by the rule, also of ' +
        'one that gives FeO and Fe2O3 (for altered rocks).',
    reference: 'Middlemost (1989)',
    default: 'off',
  },
  'rock-type': {
    label: 'Volcanic or plutonic names',
    help: 'Volcanic gives the TAS names of volcanic rocks; plutonic the ' +
        'plutonic names of the TAS fields (gabbro, diorite, granite ...); ' +
        'auto takes plutonic for the rows whose rock-type column says so.',
    reference: 'Middlemost (1994)',
  },
  'on-error': {
    label: 'A cell that is not a number',
    help: 'Stop ends the file with its report, the tables holding every ' +
        'analysis before it; skip reports the line and reads on without ' +
        'it.',
    reference: 'the program\'s own file format',
  },
  'input-format': {
    label: 'File format',
    help: 'Auto tells from the first line; peloran reads the program\'s ' +
        'own tab-delimited file; delimited reads database exports and ' +
        'spreadsheets saved as text (tab, comma or semicolon).',
    reference: 'GEOROC, PetDB and EarthChem exports',
  },
  'below-detection': {
    label: 'Values below detection',
    help: 'What a value below its detection limit ("<0.05", "bdl") ' +
        'becomes: zero, half the limit, the limit over the square root ' +
        'of 2, or left out.',
    reference: 'Croghan and Egeghy (2003)',
  },
  'merge-rows': {
    label: 'Rows of one sample',
    help: 'Rows of one sample that a method column tells apart become one ' +
        'analysis: those that follow one another, any in the file, or ' +
        'none.',
    reference: 'GEOROC and EarthChem exports',
  },
  'draws': {
    label: 'Draws under the analytical uncertainty',
    help: 'Also name each analysis this many times, each value drawn ' +
        'about its value by its 1 sigma, and give the share of the draws ' +
        'that keep each name; 0 draws none.',
    reference: 'Monte Carlo propagation of the analytical uncertainty',
    default: '0',
  },
  'diagram-kind': {
    label: 'Diagram',
    word: 'diagram',
    help: 'The TAS diagram, Jensen\'s cation plot (Al, Fe + Ti, Mg), the ' +
        'AFM diagram, the normative QAPF, Shand\'s alumina saturation, ' +
        'Frost\'s granite types, the K2O series, the immobile-element ' +
        'diagrams of Pearce (1996) and Winchester and Floyd (1977), or the ' +
        'REE and spider patterns of the analyses named.',
    reference: 'Le Bas et al. (1986); Jensen (1976); Irvine and Baragar ' +
        '(1971); Pearce (1996); Winchester and Floyd (1977)',
  },
  'normalise': {
    label: 'Normalised to',
    help: 'The reference composition that the REE and spider patterns ' +
        'and the CSV table\'s ratios are divided by.',
    reference: 'Sun and McDonough (1989) for the default chondrite',
  },
  'group-by': {
    label: 'Colour by column',
    help: 'Colour the points by the value of a column of the file (the ' +
        'shape stays the root name\'s); none colours by root name.',
    reference: 'the file\'s own columns',
    default: 'none',
  },
  'labels': {
    label: 'Field labels',
    help: 'Label the fields of the diagram with their symbols (B, O1 ... ' +
        'F), their names, or not at all.',
    reference: 'Le Bas et al. (1986)',
  },
  'density': {
    label: 'Analyses per cell',
    help: 'Draw the counts of analyses per cell on a logarithmic colour ' +
        'scale instead of one marker each: on, off, or auto once the ' +
        'markers would cover 30 % of the plot.',
    reference: 'viridis scale (van der Walt and Smith, 2015)',
  },
};

