// The C face of library_tarnwick.js: the page's sound, storage, tabs, exit prompt and asset
// sets. Only the web backend includes this.
#pragma once

#include <cstdint>

extern "C" {
// A nonzero logOn turns on the console echo of the event log; the bool options cross this boundary
// as int.
void tw_web_init(int logOn);
void tw_web_log_line(const char* text);
void tw_web_mark(const char* name);
int tw_web_query(char* buf, int cap);

void tw_web_play_music(const char* path, int loop);
void tw_web_stop_music();
void tw_web_play_effect(const char* path, int loop, float pitch, float pan, float gain);
// A nonzero music sets the music volume and 0 sets the effects volume.
void tw_web_set_volume(int music, float v);
void tw_web_play_voice(const char* path);
void tw_web_set_duck(float effects, float music);
void tw_web_stop_voice();
void tw_web_pause_audio(int paused);

// WebAudioSink has no part here: LocalStorage takes a negative length as no stored text and sizes
// its read buffer from any other.
int tw_web_store_length(const char* key);
// Returns the number of bytes read, which the caller uses as the text's length; a negative result
// means nothing was read.
int tw_web_store_read(const char* key, char* buf, int cap);
int tw_web_store_write(const char* key, const char* text);
int tw_web_store_keep_aside(const char* key, const char* tag, char* buf, int cap);
int tw_web_store_changed(const char* key);

int tw_web_present_choose(int choice);
void tw_web_present_rect(const uint8_t* pixels, int x, int y, int width, int height);
int tw_web_present_read(uint8_t* pixels, int width, int height);
// The caller binds the framebuffer first, as none is passed. Zero means the read was not started.
int tw_web_present_read_later(int x, int y, int width, int height);
void tw_web_present_copy();
void tw_web_present_drop();
void tw_web_present_checked(int differs, int x, int y);

int tw_web_open_url(const char* url);
void tw_web_screen(const char* name);
void tw_web_show_exit_prompt();
int tw_web_asset_set_ready(const char* name);
// Both arguments are name lists in one string, with a newline after each name.
int tw_web_assets_ready(const char* need, const char* soon);
void tw_web_waiting_for(const char* name);
void tw_web_heard(int cssX, int cssY);
void tw_web_focus_name(const char* name);
}
