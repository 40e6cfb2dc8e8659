// Marks an English text for translation where it cannot be translated yet (a table, a constant):
// the text stays English there, and tr() (text/language.h) translates it where it is drawn.
// xgettext collects texts marked so as well as those handed to tr() and trn(). A model's table
// may carry such texts; only a screen puts them into words.
#pragma once

#define N_(english) english
