program breaks;
var
  i, j, s: integer;
begin
  s := 0;
  for i := 1 to 100 do
  begin
    if i mod 3 = 0 then
      continue;
    if i > 20 then
      break;
    s := s + i;
  end;
  writeln(s, ' ', i);
  i := 0;
  while true do
  begin
    i := i + 1;
    if i * i > 50 then break;
  end;
  writeln(i);
  i := 0;
  repeat
    i := i + 1;
    if odd(i) then continue;
    write(i, ' ');
  until i >= 10;
  writeln;
  for i := 1 to 4 do
    for j := 1 to 4 do
    begin
      if j > i then break;
      write(j);
    end;
  writeln;
end.
