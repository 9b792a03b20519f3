// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#pragma once

// A long table of data rows run as several ctest entries side by side
// (aux_add_test's GROUPS <group>/<n>:): each entry gets AUX_TEST_SHARE=i/n
// and keeps every n-th row, starting at the i-th. Without it, every row.
//
//     for (int i = 0; i < files.size(); ++i)
//         if (inTestShare(i))
//             QTest::newRow(...) << files.at(i);
bool inTestShare(int row);
