// The board bridge: the command block, the typed operation of every board command, the host
// operations built from them, the runtime services and the start-up.
//
//   answers.h           checks on answers used as addresses, sizes and memory blocks
//   command_block.h     the result kinds and the forwarding to the entries (the block, the
//                       families and the command list are the interface's, zk5/zk5.h)
//   catalogue.h         the typed operations, one per line of the command list (zk5/*.def)
//   basics.h            screen size, plane clearing, ConfirmButton, ShowErrorMessage, ...
//   dialogs.h           DialogItemRecord, DialogHandler, SetDialogTitle, MessageDialog
//   families.h          the image-processing family's host operations, the rectangle transfer
//   hostdisplay.h       FreezeVideo and the host display buffer
//   video.h             guarded camera commands, saved overlay rectangles, framed text,
//                       capture sequences and buffers, ImageFileSize
//   runtime_services.h  the services handed to the library
//   startup.h           ProgramMain, IsMmxAvailable, GetCpuVendor, LibraryStateAddress,
//                       TheLibraryState
#pragma once

#include "answers.h"
#include "basics.h"
#include "catalogue.h"
#include "command_block.h"
#include "dialogs.h"
#include "families.h"
#include "hostdisplay.h"
#include "runtime_services.h"
#include "startup.h"
#include "video.h"
