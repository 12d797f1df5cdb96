// Aravis (GenICam cameras: GigE Vision, USB3 Vision and its simulated camera), opened on first
// use (lazy_library.h): the functions media/ calls, and GLib's that free what Aravis hands out.
#pragma once

#include <arv.h>

#include <string>

#include "lazy_library.h"

// clang-format off
#define ZK_ARAVIS_FUNCTIONS(X) \
  X(arv_enable_interface) X(arv_update_device_list) X(arv_get_n_devices) X(arv_get_device_id)      \
  X(arv_camera_new) X(arv_camera_get_device) X(arv_camera_get_device_id)                           \
  X(arv_camera_create_stream) X(arv_camera_get_payload) X(arv_camera_set_acquisition_mode)         \
  X(arv_camera_start_acquisition) X(arv_camera_stop_acquisition)                                   \
  X(arv_device_set_features_from_string) X(arv_fake_device_get_fake_camera)                        \
  X(arv_fake_camera_set_fill_pattern) X(arv_buffer_new_allocate) X(arv_buffer_get_status)           \
  X(arv_buffer_get_data) X(arv_buffer_get_image_data)                   \
  X(arv_buffer_get_image_width) X(arv_buffer_get_image_height)                                     \
  X(arv_buffer_get_image_pixel_format) X(arv_stream_push_buffer) X(arv_stream_timeout_pop_buffer)  \
  X(g_object_unref) X(g_error_free)
// clang-format on

namespace media {

ZK_ARAVIS_FUNCTIONS(ZK_LAZY_EXTERN)

// Opens the library (once); false with the reason when it cannot be had.
bool LoadAravis(std::string& error);

}  // namespace media
