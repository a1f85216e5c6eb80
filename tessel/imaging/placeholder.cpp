// The image surface grows here.
